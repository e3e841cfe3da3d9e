// A new game played as the executable plays it, by the same scripts: the main menu offers a new game
// only, the opening story is tapped through, the sword comes out of the start room's chest, the sword
// opens the doors, the player walks through the right door into room 89. Then the game is started again:
// the menu offers to continue, and continuing builds the room behind that door.
#include "engine/app/TestHarness.h"
#include "engine/store/SettingsStore.h"
#include "game/persistence/GameData.h"
#include "game/persistence/WorldData.h"
#include "tests/scenarios/ScenarioSupport.h"

#include <gtest/gtest.h>


namespace {

using scenario::Script;
using scenario::Shown;

// What a new process starts with: the stores' loaded state is gone, the settings file stays.
void StartAgain() {
    SettingsStore::Save();
    GameData::ClearStaticState();  // the inventory's and the world record's too
}

using FirstRoomScenario = scenario::NewGame;

TEST_F(FirstRoomScenario, NewGameStoryChestDoorThenContinueIntoTheRoomBehindIt) {
    TestHarness::Options options;
    options.scene = "MainMenuScene";
    TestHarness h(options);
    ASSERT_TRUE(h.started());
    h.StepFrame();
    EXPECT_TRUE(Shown("NewGameButton"));
    EXPECT_FALSE(Shown("ContinueButton"));

    ASSERT_TRUE(h.RunScript(Script("NewGame.script")));
    ASSERT_EQ(SceneManager::GetActiveScene()->name(), "GameScene");
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), 88);
    EXPECT_FALSE(GameData::GetWorldFog().world[32]) << "room 89's place is still fogged";

    ASSERT_TRUE(h.RunScript(Script("FirstRoom.script")));
    EXPECT_TRUE(h.log().Contains("swung at the button"));
    EXPECT_EQ(GameData::GetPlayer().SwordType, 1) << "the chest gave the sword";
    EXPECT_TRUE(WorldData::GetWorld().IsRoomActivated(88)) << "the door opener solved the start room";
    EXPECT_TRUE(h.log().Contains("Start building level #89"));
    scenario::ExpectArrival(89, {4, 0}, {1, 0});
    EXPECT_TRUE(GameData::GetWorldFog().world[32]) << "walking in opened room 89's place of the map";
    EXPECT_NE(SettingsStore::GetString("world-fog-data"), "");

    // Quit and start again: continue, not a new game, and the room behind the door.
    StartAgain();
    ASSERT_TRUE(h.LoadScene("MainMenuScene"));
    h.StepFrame();
    EXPECT_TRUE(Shown("ContinueButton"));
    EXPECT_FALSE(Shown("NewGameButton"));
    ASSERT_TRUE(h.RunScript("tap ContinueButton\nwait 1 seconds\n"));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "GameScene");
    EXPECT_EQ(GameData::GetCurrentRoomNumber(), 89);
    EXPECT_EQ(GameData::GetPlayer().SwordType, 1);
    EXPECT_TRUE(h.log().Contains("Room number = 89"));
}

}  // namespace
