// The whole way from a fresh start to the first room, played by the same script the executable runs
// (tests/scenarios/NewGame.script), then back to the menu and a confirmed reset.
#include "engine/app/SceneLoader.h"
#include "engine/app/TestHarness.h"
#include "engine/core/Resources.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UI.h"
#include "game/persistence/GameData.h"
#include "tests/scenarios/ScenarioSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using MenuToGameScenario = scenario::NewGame;

using scenario::Shown;

TEST_F(MenuToGameScenario, FreshStartNewGameStoryThenRoom88ThenReset) {
    std::string text = scenario::Script("NewGame.script");

    TestHarness::Options options;
    options.scene = "MainMenuScene";
    TestHarness h(options);
    ASSERT_TRUE(h.started());
    h.StepFrame();
    EXPECT_TRUE(Shown("NewGameButton"));
    EXPECT_FALSE(Shown("ContinueButton"));

    ASSERT_TRUE(h.RunScript(text));
    EXPECT_TRUE(h.log().Contains("story page 1"));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "GameScene");
    EXPECT_TRUE(h.log().Contains("Start building level #88"));
    EXPECT_EQ(GameData::GetCurrentRoomNumber(), 88);
    EXPECT_NE(GameObject::Find("Player"), nullptr);

    // Back to the menu: a record is stored once the game has written one, and the reset asks first.
    GameData::SavePlayer(GameData::GetPlayer());
    ASSERT_TRUE(h.LoadScene("MainMenuScene"));
    h.StepFrame();
    EXPECT_TRUE(Shown("ContinueButton"));
    EXPECT_FALSE(Shown("NewGameButton"));
    GameData::SetData(DataKey::Coins, 55);
    ASSERT_TRUE(h.RunScript("tap ResetButton\nwait 2 frames\ntap AcceptButton\nwait 1 seconds\n"));
    EXPECT_EQ(GameData::GetData(DataKey::Coins), 0);
    EXPECT_TRUE(SettingsStore::GetString("player-data").empty());
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "ComixScene");
}
}  // namespace
