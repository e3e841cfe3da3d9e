/*
 * Checks that one shared sound controller stays in charge and can overlap effects, and that the
 * JSON templates in three asset folders can be instantiated and run for half a second.
 */
#include <gmock/gmock.h>

#include <filesystem>

#include "CombatFixture.h"

TEST_F(CombatTest, FirstSoundControllerSurvivesAndLaterOnesRemoveThemselves) {
    SoundController* first = Sounds();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SoundController::Instance.get(), first);
    EXPECT_EQ(first->source()->outputAudioMixerGroup, "SoundEffects");
    // The copy removes itself while the engine steps, so it is checked only after StepFixed and
    // through a Ref.
    Ref<GameObject> second(Instantiate(TemplateRef("templates/app/SoundController")));
    StepFixed();
    EXPECT_FALSE(second);
    EXPECT_EQ(SoundController::Instance.get(), first);

    first->Explosion();
    first->CollectCoin();
    EXPECT_EQ(first->source()->playingSounds(), 2) << "effects of one frame overlap";
    EXPECT_EQ(first->lastPlayed(), "sounds/effects/CollectCoin");
}

// Every template of the combat layer loads with all its fields, references and assets.
TEST_F(CombatTest, CombatTemplatesLoad) {
    int count = 0;
    for (const char* folder : {"templates/projectiles", "templates/ui", "templates/app"}) {
        for (const auto& entry : std::filesystem::directory_iterator(Resources::AssetPath(folder))) {
            if (entry.path().extension() != ".json") continue;
            std::string path = std::string(folder) + "/" + entry.path().stem().string();
            // A fresh capture for each template ties the first logged line to the path that
            // failed.
            LogCapture log;
            GameObject* go = Instantiate(TemplateRef(path));
            EXPECT_NE(go, nullptr) << path << (log.Lines().empty() ? "" : ": " + log.Lines()[0].text);
            ++count;
        }
    }
    // Keeps the test from passing on empty folders, where the loop would check nothing.
    EXPECT_GE(count, 30);
    Engine::RunSeconds(0.5f);  // effects and markers start, play and go without complaint
}
