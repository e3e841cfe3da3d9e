// A thumb that stays on the move stick through a door: the player walks on in the next room.
#include <gtest/gtest.h>

#include "engine/app/TestHarness.h"
#include "engine/core/Core.h"
#include "game/combat/PlayerController.h"
#include "game/persistence/GameData.h"
#include "game/persistence/WorldData.h"
#include "tests/scenarios/ScenarioSupport.h"

namespace {

using HeldStickScenario = scenario::FreshStart;

TEST_F(HeldStickScenario, AStickHeldThroughADoorKeepsThePlayerWalkingInTheNextRoom) {
    TestHarness h;
    ASSERT_TRUE(h.started());
    // Rooms 88 and 89 solved: their doors stand open.
    WorldData::GetWorld().ActivateRoom(88);
    WorldData::GetWorld().ActivateRoom(89);
    WorldData::GetWorld().Save();
    ASSERT_TRUE(h.LoadScene("GameScene"));
    h.StepFrames(5);
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), 88);

    ASSERT_TRUE(h.HoldJoystick("MoveJoystick", {1, 0}));
    for (int i = 0; i < 600 && GameData::GetCurrentRoomNumber() == 88; ++i) h.StepFrame();
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), 89);
    h.StepSeconds(0.6f);  // the fade and the new room's build
    auto* player = FindObjectOfType<PlayerController>();
    ASSERT_NE(player, nullptr);
    float x = player->transform()->position().x;
    h.StepSeconds(0.5f);
    EXPECT_GT(player->transform()->position().x, x + 1.2f) << "the player stands still until the thumb is put down again";
    ASSERT_TRUE(h.ReleaseJoystick("MoveJoystick"));
}

}  // namespace
