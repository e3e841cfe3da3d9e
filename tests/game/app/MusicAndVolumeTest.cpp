#include "game/app/AppFixture.h"

#include "engine/audio/Audio.h"
#include "game/app/MusicPlayer.h"
#include "game/app/MyScreenCapture.h"
#include "game/app/SoundController.h"
#include "game/app/SoundVolumeController.h"
#include "game/app/TestFunctionsController.h"

#include <ctime>
#include <string>

namespace {
using Music = AppFixture;
using Volume = AppFixture;
using DesktopAids = AppFixture;

std::string ClipName() {
    MusicPlayer* music = MusicPlayer::Instance();
    if (!music || !music->audioSource() || !music->audioSource()->clip) return "";
    return music->audioSource()->clip->name();
}

TEST_F(Music, AGroupOpensThenLoopsAndOneRequestDuringTheOpeningKeepsIt) {
    ASSERT_TRUE(Load("MainMenuScene"));
    MusicPlayer* music = MusicPlayer::Instance();
    ASSERT_NE(music, nullptr);
    AudioSource* source = music->audioSource();
    EXPECT_EQ(ClipName(), "sounds/music/BasePreTheme");
    EXPECT_FALSE(source->loop);

    const float opening = source->clip->length();
    h().StepSeconds(opening * 0.5f);
    music->PlayBase();  // a second base room while the opening plays
    EXPECT_EQ(ClipName(), "sounds/music/BasePreTheme");
    h().StepSeconds(opening * 0.5f + 0.1f);
    EXPECT_EQ(ClipName(), "sounds/music/BaseTheme");
    EXPECT_TRUE(source->loop);
    EXPECT_TRUE(source->isPlaying());

    music->PlayBase();  // after the opening ended the group starts again
    EXPECT_EQ(ClipName(), "sounds/music/BasePreTheme");
    music->PlayHall();
    EXPECT_EQ(ClipName(), "sounds/music/HallPreTheme");
    h().StepSeconds(source->clip->length() + 0.1f);
    EXPECT_EQ(ClipName(), "sounds/music/HallTheme");

    const std::pair<void (MusicPlayer::*)(), const char*> groups[] = {
        {&MusicPlayer::PlayStorehouse, "Storehouse"}, {&MusicPlayer::PlayGarden, "Garden"}, {&MusicPlayer::PlayBoss, "Boss"},
        {&MusicPlayer::PlayFinalBossDungeon, "FinalBossDungeon"}, {&MusicPlayer::PlayFinalBossFight, "FinalBossFight"}};
    for (auto [play, group] : groups) {
        (music->*play)();
        EXPECT_EQ(ClipName(), std::string("sounds/music/") + group + "PreTheme");
        music->PlayNext();  // as if the opening had just ended
        EXPECT_EQ(ClipName(), std::string("sounds/music/") + group + "Theme");
    }
}

TEST_F(Music, TheFirstPlayerSurvivesSceneLoadsAndLaterOnesGo) {
    ASSERT_TRUE(Load("MainMenuScene"));
    GameObject* first = MusicPlayer::musicPlayer.get();
    ASSERT_NE(first, nullptr);
    SceneManager::LoadScene("CreditsScene");
    h().StepFrames(3);
    EXPECT_EQ(MusicPlayer::musicPlayer.get(), first);
    EXPECT_EQ(FindObjectsOfType<MusicPlayer>().size(), 1u);
    EXPECT_EQ(ClipName(), "sounds/music/BasePreTheme") << "the music went on";
}

float Parameter(const char* name) {
    float value = 1234;
    AudioMixer::Main().GetFloat(name, value);
    return value;
}

TEST_F(Volume, StoredFlagsDecideTheMixerAndTheLabels) {
    GameData::SetData(DataKey::SoundEffectsDisabled, 1);
    ASSERT_TRUE(Load("MainMenuScene"));
    EXPECT_FLOAT_EQ(Parameter("soundEffectsVolume"), -80);
    EXPECT_FLOAT_EQ(Parameter("musicVolume"), 0);
    auto label = [](const char* button) { return AppFixture::Object(button)->transform()->Find("Label")->gameObject()->GetComponent<Text>()->text; };
    EXPECT_EQ(label("SoundEffectsButton"), "Sound effects OFF");
    EXPECT_EQ(label("MusicButton"), "Music ON");

    ASSERT_TRUE(TapOn("SoundEffectsButton"));
    ASSERT_TRUE(TapOn("MusicButton"));
    EXPECT_EQ(GameData::GetData(DataKey::SoundEffectsDisabled), 0);
    EXPECT_EQ(GameData::GetData(DataKey::MusicDisabled), 1);
    EXPECT_FLOAT_EQ(Parameter("soundEffectsVolume"), 0);
    EXPECT_FLOAT_EQ(Parameter("musicVolume"), -80);
    EXPECT_EQ(label("SoundEffectsButton"), "Sound effects ON");
    EXPECT_EQ(label("MusicButton"), "Music OFF");

    // A new run: the mixer starts at 0 dB and the menu puts the stored choice back.
    AudioMixer::Main().ResetParameters();
    ASSERT_TRUE(Load("MainMenuScene"));
    EXPECT_FLOAT_EQ(Parameter("soundEffectsVolume"), 0);
    EXPECT_FLOAT_EQ(Parameter("musicVolume"), -80);
}

TEST_F(Volume, TogglesWithoutLabelsStillSwitchStoreAndClick) {
    GameObject* go = GameObject::Create("Toggles");
    auto* toggles = go->AddComponent<SoundVolumeController>();
    GameObject* sounds = Instantiate(TemplateRef("templates/app/SoundController"));
    ASSERT_NE(sounds, nullptr);
    h().StepFrame();
    EXPECT_FLOAT_EQ(Parameter("soundEffectsVolume"), 0);
    const int clicks = SoundController::Instance->playedCount();

    toggles->SoundEffectsButtonClicked();
    EXPECT_EQ(GameData::GetData(DataKey::SoundEffectsDisabled), 1);
    EXPECT_FLOAT_EQ(Parameter("soundEffectsVolume"), -80);
    toggles->MusicButtonClicked();
    toggles->MusicButtonClicked();
    EXPECT_EQ(GameData::GetData(DataKey::MusicDisabled), 0);
    EXPECT_FLOAT_EQ(Parameter("musicVolume"), 0);
    EXPECT_EQ(SoundController::Instance->playedCount() - clicks, 3);
    EXPECT_EQ(SoundController::Instance->lastPlayed(), "sounds/effects/ButtonClick");
}

TEST_F(DesktopAids, ScreenshotNamesFollowTheClock) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 3;
    t.tm_sec = 9;
    EXPECT_EQ(MyScreenCapture::FileName("screenshot", t), "Screens/screenshot_260105_070309.png");
    t.tm_hour = 23;
    EXPECT_EQ(MyScreenCapture::FileName("shot", t), "Screens/shot_260105_230309.png");
}

TEST_F(DesktopAids, TheTestKeyJumpsToARandomPlace) {
    if (!TestFunctionsController::kEnabledInBuild) GTEST_SKIP() << "desktop builds only";
    GameObject* go = GameObject::Create("Desk");
    GameObject* hidden = GameObject::Create("Hidden");
    go->AddComponent<TestFunctionsController>();
    h().StepFrame();
    (void)hidden;
    h().PressKey("r");
    const int coins = GameData::GetData(DataKey::Coins);
    EXPECT_GE(coins, 20);
    EXPECT_LE(coins, 349);
    const Vector2Int room = GameData::GetCurrentRoomCoordinates();
    EXPECT_TRUE(GameData::IsInsideGrid(room));
    SceneLoader* loader = SceneLoader::Existing();
    ASSERT_TRUE(loader && loader->isLoading());
    EXPECT_EQ(loader->loadingScene(), "GameScene-PC");
    EXPECT_FLOAT_EQ(loader->fadeLength(), 0.2f);
    EXPECT_FALSE(loader->loadingCaption());
}
}  // namespace
