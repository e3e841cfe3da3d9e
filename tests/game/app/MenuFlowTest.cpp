/*
 * Drives the menus of a headless game and checks where a button or call leads, what it does to the
 * stored data and whether the controls are large enough. A test loads a scene, whose components
 * have started by the time Load returns, then taps an object by name or calls its controller
 * directly. The outcome is read from the scene loader, the store, the click count or the log.
 * Records must be saved before the scene loads, because the first checks come right after its
 * first frame.
 */
#include "game/app/AppFixture.h"

#include "engine/audio/Audio.h"
#include "engine/app/Application.h"
#include "engine/store/SettingsStore.h"
#include "game/persistence/Constants.h"
#include "game/app/CreditsController.h"
#include "game/app/MainMenuController.h"
#include "game/app/RestartMenuController.h"
#include "game/app/SoundController.h"

#include <algorithm>
#include <functional>

namespace {
using MainMenuFlow = AppFixture;

TEST_F(MainMenuFlow, StartUpFollowsTheStoredRecordAndTheLanguage) {
    struct Case {
        const char* language;
        bool saved;
    };
    for (Case c : {Case{"en", false}, Case{"en", true}, Case{"ru", false}, Case{"ru", true}}) {
        SCOPED_TRACE(std::string(c.language) + (c.saved ? " saved" : " fresh"));
        Start(c.language);
        // The two menu buttons exclude each other: with a record only continue shows, without one
        // only new game.
        if (c.saved) GameData::SavePlayer(GameData::GetDefaultPlayer());
        ASSERT_TRUE(Load("MainMenuScene"));
        EXPECT_EQ(Active("ContinueButton"), c.saved);
        EXPECT_EQ(Active("NewGameButton"), !c.saved);
        const bool russian = std::string(c.language) == "ru";
        // These two links show for "ru" alone, while the third one below shows in both languages.
        EXPECT_EQ(Active("VKButton"), russian);
        EXPECT_EQ(Active("TelegramButton"), russian);
        EXPECT_TRUE(Active("InstagramButton"));
        EXPECT_TRUE(h().log().Contains("Success")) << "the base music started";
    }
}

// One row of the table below: act runs once scene is loaded, and the loader must then hold target,
// a fade of that many seconds and the caption setting.
struct Transition {
    const char* what;
    const char* scene;
    std::function<void()> act;
    const char* target;
    float fade;
    bool caption;
};

TEST_F(MainMenuFlow, EveryTransitionAsksTheLoaderWithItsFadeAndCaption) {
    // Both lookups run when a row acts, not when the table is built: each row starts a new app, so
    // a controller found earlier would belong to a scene that is gone.
    auto restart = [] { return FindObjectOfType<RestartMenuController>(); };
    auto menu = [] { return FindObjectOfType<MainMenuController>(); };
    const Transition cases[] = {
        {"menu continue", "MainMenuScene", [&] { restart()->Continue(); }, "GameScene", 0.2f, true},
        {"menu new game", "MainMenuScene", [&] { restart()->NewGame(); }, "ComixScene", 0.2f, true},
        {"menu reset accepted", "MainMenuScene", [&] { menu()->AcceptResetButtonClicked(); }, "ComixScene", 0.2f, true},
        {"menu credits", "MainMenuScene", [&] { menu()->CreditsButtonClicked(); }, "CreditsScene", 0.2f, true},
        {"game over continue", "GameOverScene", [&] { restart()->Continue(); }, "GameScene", 0.2f, true},
        {"game over main menu", "GameOverScene", [&] { restart()->MainMenu(); }, "MainMenuScene", 0.2f, true},
        {"credits close", "CreditsScene", [] { FindObjectOfType<CreditsController>()->GoMainMenu(); }, "MainMenuScene", 0.2f, true},
    };
    for (const Transition& c : cases) {
        SCOPED_TRACE(c.what);
        Start("en");
        ASSERT_TRUE(Load(c.scene));
        // The loader keeps the last caller's settings: start from the opposite ones.
        SceneLoader::Instance()->SetFadeLength(5);
        SceneLoader::Instance()->SetLoadingCaption(!c.caption);
        // Any number but 1 would do. Start has already set 1, so without this line the check below
        // could not tell whether the transition reset it.
        ComixController::ComixNumber = 9;
        c.act();
        SceneLoader* loader = SceneLoader::Existing();
        ASSERT_TRUE(loader && loader->isLoading());
        EXPECT_EQ(loader->loadingScene(), c.target);
        EXPECT_FLOAT_EQ(loader->fadeLength(), c.fade);
        EXPECT_EQ(loader->loadingCaption(), c.caption);
        if (std::string(c.target) == "ComixScene") {
            EXPECT_EQ(ComixController::ComixNumber, 1);
        }
        // Covers a fade out and a fade in plus a margin: with 0.2 s fades, 0.6 s in all.
        h().StepSeconds(2 * c.fade + 0.2f);
        EXPECT_EQ(SceneManager::GetActiveScene()->name(), c.target);
    }
}

TEST_F(MainMenuFlow, ButtonsOnScreenAreBoundAndASecondRequestIsIgnored) {
    ASSERT_TRUE(Load("MainMenuScene"));
    ASSERT_TRUE(TapOn("NewGameButton"));
    ASSERT_TRUE(TapOn("CreditsButton"));  // during the fade out of the first
    SceneLoader* loader = SceneLoader::Existing();
    ASSERT_NE(loader, nullptr);
    // The first request holds the loader until it is done, so the target is still the comic and
    // not the credits.
    EXPECT_EQ(loader->loadingScene(), "ComixScene");
    h().StepSeconds(1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "ComixScene");
    // The ignored request counts as well: its button was pressed and clicked although the loader
    // kept the first target.
    EXPECT_GE(SoundController::Instance->playedCount(), 2) << "both buttons clicked";
}

TEST_F(MainMenuFlow, ResetAsksFirstAndAcceptErasesTheStore) {
    GameData::SavePlayer(GameData::GetDefaultPlayer());
    // Both values differ from 0, so the zeros read after accepting show that they were erased.
    GameData::SetData(DataKey::Coins, 120);
    GameData::SetData(DataKey::MusicDisabled, 1);
    ASSERT_TRUE(Load("MainMenuScene"));
    ASSERT_TRUE(TapOn("ResetButton"));
    // The confirmation takes the place of the additional menu, and cancel swaps them back, so the
    // second round starts from the same state.
    EXPECT_FALSE(Active("AdditionalMenu"));
    EXPECT_TRUE(Active("ResetConfirmationMenu"));
    ASSERT_TRUE(TapOn("CancelButton"));
    EXPECT_TRUE(Active("AdditionalMenu"));
    EXPECT_FALSE(Active("ResetConfirmationMenu"));
    EXPECT_EQ(GameData::GetData(DataKey::Coins), 120) << "cancel keeps everything";

    ASSERT_TRUE(TapOn("ResetButton"));
    // Counted from here to leave out the clicks of the reset and cancel taps above.
    const int clicksBefore = SoundController::Instance->playedCount();
    ASSERT_TRUE(TapOn("AcceptButton"));
    EXPECT_EQ(SoundController::Instance->playedCount() - clicksBefore, 2) << "accept and the new game both click";
    EXPECT_EQ(GameData::GetData(DataKey::Coins), 0);
    EXPECT_EQ(GameData::GetData(DataKey::MusicDisabled), 0);
    // Read straight from the settings store, not through GameData, to see the raw record itself.
    EXPECT_TRUE(SettingsStore::GetString("player-data").empty());
    EXPECT_EQ(SceneLoader::Existing()->loadingScene(), "ComixScene");
}

TEST_F(MainMenuFlow, NewGameKeepsTheSavedProgress) {
    GameData::SavePlayer(GameData::GetDefaultPlayer());
    GameData::SetData(DataKey::Coins, 77);
    ASSERT_TRUE(Load("MainMenuScene"));
    // Called directly because a saved record hides the new game button, which leaves nothing to
    // tap.
    FindObjectOfType<RestartMenuController>()->NewGame();
    // Lets the scene change finish, so a store wiped by the comic scene as it loads would show
    // too.
    h().StepSeconds(1);
    EXPECT_EQ(GameData::GetData(DataKey::Coins), 77);
    EXPECT_FALSE(SettingsStore::GetString("player-data").empty());
}

TEST_F(MainMenuFlow, LinksAreWebLinksFromTheBuild) {
    ASSERT_TRUE(Load("MainMenuScene"));
    for (const char* link : {Constants::iOSAppLink, Constants::androidAppLink, Constants::vkGroupLink,
                             Constants::telegramGroupLink, Constants::instagrammLink})
        EXPECT_TRUE(Application::IsWebLink(link)) << link;
    // The opened address is checked through the log, and it must be the one for the platform the
    // test runs on.
    FindObjectOfType<MainMenuController>()->RateUsButtonClicked();
    EXPECT_TRUE(h().log().Contains(std::string("OpenURL: ") + Constants::GetCurrentPlatformAppLink()));
}
}  // namespace

namespace {
using MenuLook = AppFixture;

// Thumb-sized buttons and readable text on every menu screen (1920 × 1080 canvas units).
TEST_F(MenuLook, ButtonsAreThumbSizedAndTextIsReadable) {
    for (const char* scene : {"MainMenuScene", "ComixScene", "GameOverScene", "CreditsScene"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(Load(scene));
        int buttons = 0;
        ForEachSceneObject([&](GameObject& go) {
            if (go.GetComponent<Button>()) {
                ++buttons;
                auto* rect = go.GetComponent<RectTransform>();
                // A failed ASSERT leaves only this call of the lambda: the null rect is not used,
                // and the walk goes on with the next object.
                ASSERT_NE(rect, nullptr) << go.name;
                // The shorter side decides, so a button of 300 × 90 units fails.
                EXPECT_GE(std::min(rect->sizeDelta.x, rect->sizeDelta.y), 96) << go.name;
            }
            if (auto* label = go.GetComponent<Text>()) {
                EXPECT_GE(label->fontSize, 24) << go.name;
            }
        });
        // The comic scene may have no Button. In the others a count of 0 would mean that the size
        // check had passed without looking at anything.
        if (std::string(scene) != "ComixScene") {
            EXPECT_GT(buttons, 0);
        }
    }
}
}  // namespace
