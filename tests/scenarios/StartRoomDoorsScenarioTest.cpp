// Leaving the start room: a fresh game in room 88, the player's sword swung at the button, the camera's
// pan over the doors, the doors open with the room stored as solved, and still open when the room is
// entered again. The picture of the opened room goes to $GEARKEEP_SHOTS (when set) for a look by eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/app/TestHarness.h"
#include "engine/core/Core.h"
#include "game/combat/PlayerController.h"
#include "game/items/BigLevelButtonController.h"
#include "game/items/TutorialDoorOpenerActivatableObjectController.h"
#include "game/persistence/GameData.h"
#include "game/persistence/WorldData.h"
#include "game/rooms/DoorController.h"
#include "tests/scenarios/ScenarioSupport.h"

namespace {

using StartRoomDoorsScenario = scenario::FreshStart;

TEST_F(StartRoomDoorsScenario, TheSwordSwungAtTheButtonOpensTheDoorsOfRoom88AndStoresIt) {
    TestHarness::Options options;
    options.display = true;
    TestHarness h(options);
    ASSERT_TRUE(h.started());
    ASSERT_TRUE(h.LoadScene("GameScene"));
    h.StepFrames(5);
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), 88);

    auto doors = FindObjectsOfType<DoorController>();
    ASSERT_EQ(doors.size(), 3u);
    for (auto* door : doors) EXPECT_EQ(door->DoorStatus, DoorStatus::RoomLocked);
    auto* button = FindObjectOfType<BigLevelButtonController>();
    auto* opener = FindObjectOfType<TutorialDoorOpenerActivatableObjectController>();
    ASSERT_TRUE(button && opener);

    // The player, holding the sword of the room's chest, stands a step before the button's face and
    // swings at it.
    auto* player = FindObjectOfType<PlayerController>();
    ASSERT_NE(player, nullptr);
    PlayerData armed = GameData::GetPlayer();
    armed.SwordType = 1;
    player->UpdateWeapon(armed);
    Vector3 front = button->transform()->position() + Vector3{0, 0, -1.0f};
    player->transform()->SetPosition({front.x, player->transform()->position().y, front.z});
    player->RotateBody(Rotation::Identity());
    h.StepSeconds(0.2f);
    ASSERT_FALSE(opener->activated()) << "walking up to the button does not press it";
    player->MeleeAttack();
    h.StepSeconds(0.5f);
    ASSERT_TRUE(opener->activated()) << "the slash did not press the button";
    EXPECT_TRUE(opener->running());
    EXPECT_EQ(GameData::GetData(DataKey::StorylineProgress), 1);

    h.StepSeconds(6);
    EXPECT_FALSE(opener->running());
    for (auto* door : doors) EXPECT_EQ(door->DoorStatus, DoorStatus::Opened);
    WorldData::ClearStaticState();
    EXPECT_TRUE(WorldData::GetWorld().IsRoomActivated(88)) << "the stored world has room 88 solved";

    if (const char* shots = std::getenv("GEARKEEP_SHOTS")) {
        std::filesystem::create_directories(shots);
        h.StepFrames(2);
        EXPECT_TRUE(h.app().Screenshot((std::filesystem::path(shots) / "room88-doors-open.png").string()));
    }
    // Coming back to the room: the doors stand open from the stored world and the opener stays still.
    ASSERT_TRUE(h.LoadScene("GameScene"));
    h.StepFrames(5);
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), 88);
    for (auto* door : FindObjectsOfType<DoorController>()) EXPECT_EQ(door->DoorStatus, DoorStatus::Opened);
    GameData::SetData(DataKey::StorylineProgress, 0);
    FindObjectOfType<BigLevelButtonController>()->Activate();
    EXPECT_FALSE(FindObjectOfType<TutorialDoorOpenerActivatableObjectController>()->running());
    EXPECT_EQ(GameData::GetData(DataKey::StorylineProgress), 0);
}

}  // namespace
