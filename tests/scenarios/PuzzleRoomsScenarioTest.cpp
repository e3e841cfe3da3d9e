// Every puzzle room of the world solved through the on-screen controls, from a store seeded with the
// player standing in the room's doorway with a sword and the first pistol. Each room's script is
// tests/scenarios/PuzzleRoom<N>.script; its "log" lines end stages that the test checks. After the
// solution the room is entered again, and must show itself solved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/TestHarness.h"
#include "engine/store/SettingsStore.h"
#include "game/items/FloorButtonController.h"
#include "game/items/LogicMachineController.h"
#include "game/items/PuzzleActivatableColumnController.h"
#include "game/items/PuzzleBallController.h"
#include "game/persistence/GameData.h"
#include "game/persistence/WorldData.h"
#include "game/rooms/DoorController.h"
#include "game/rooms/LevelBuilderGame.h"
#include "game/rooms/RoomController.h"
#include "tests/scenarios/ScenarioSupport.h"

namespace {

using scenario::Script;
using scenario::Stage;
using scenario::Stages;

// The store of a player who has just come into the room at `place` moving by `transition`, armed.
void Seed(Vector2Int place, Vector2Int transition) {
    SettingsStore::SetInt("room-x", place.x);
    SettingsStore::SetInt("room-y", place.y);
    SettingsStore::SetInt("room-transition-x", transition.x);
    SettingsStore::SetInt("room-transition-y", transition.y);
    GameData::SetData(DataKey::TutorialMoveAnimationCompleted, 1);
    PlayerData player = GameData::GetDefaultPlayer();
    player.SwordType = 1;
    player.PistolType = 1;
    GameData::SavePlayer(player);
    GameData::ClearStaticState();
}

bool EnterRoom(TestHarness& h) {
    if (!h.LoadScene("GameScene")) return false;
    for (int i = 0; i < 30; ++i) {
        h.StepFrame();
        if (auto* builder = FindObjectOfType<LevelBuilderGame>(); builder && builder->SecondPassDone()) {
            h.StepFrames(2);
            return true;
        }
    }
    return false;
}

bool AllDoorsOpen() {
    auto* room = FindObjectOfType<RoomController>();
    if (!room || room->Doors.empty()) return false;
    for (auto& door : room->Doors)
        if (door->IsLocked()) return false;
    return true;
}

bool StoredSolved(int room) { return GameData::LoadOrCreateWorld().IsRoomActivated(room); }

Vector3 PlayerAt() {
    GameObject* player = GameObject::Find("Player");
    return player ? player->transform()->position() : Vector3(99, 99, 99);
}

struct PuzzleRoom {
    int number;
    Vector2Int place, transition;  // where the player comes from
    const char* script;
};

class PuzzleRoomsScenario : public scenario::FreshStart, public ::testing::WithParamInterface<PuzzleRoom> {};

// The stages of each script: "solved" once the room is open; a logic machine script first plays a wrong
// step ("wrong step") which must leave the machine reset.
TEST_P(PuzzleRoomsScenario, SolvedThroughTheControlsStoredAndShownSolvedOnReturn) {
    const PuzzleRoom& room = GetParam();
    TestHarness h;
    ASSERT_TRUE(h.started());
    Seed(room.place, room.transition);
    ASSERT_TRUE(EnterRoom(h));
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), room.number);
    ASSERT_FALSE(StoredSolved(room.number));
    bool locks = !AllDoorsOpen();

    const std::vector<Stage> stages = Stages(Script(room.script));
    ASSERT_FALSE(stages.empty());
    bool solvedSeen = false;
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        ASSERT_TRUE(h.RunScript(stage.commands));
        ASSERT_EQ(GameData::GetCurrentRoomNumber(), room.number) << "the player left the room";
        if (stage.name == "wrong step") {
            auto* machine = FindObjectOfType<LogicMachineController>();
            ASSERT_NE(machine, nullptr);
            EXPECT_TRUE(h.log().Contains("Wrong step! Start again")) << "the shot reached a button";
            EXPECT_EQ(machine->currentCombination(), "") << "a wrong step starts the combination again";
            EXPECT_FALSE(machine->activated());
            EXPECT_FALSE(StoredSolved(room.number));
        } else if (stage.name == "right step") {
            auto* machine = FindObjectOfType<LogicMachineController>();
            ASSERT_NE(machine, nullptr);
            EXPECT_EQ(machine->currentCombination(), machine->SuccessCombination.substr(0, 1));
        } else if (stage.name == "solved") {
            solvedSeen = true;
            EXPECT_TRUE(AllDoorsOpen());
            EXPECT_TRUE(StoredSolved(room.number));
        }
    }
    EXPECT_TRUE(solvedSeen);
    EXPECT_TRUE(locks) << "the room starts locked";

    // Into the room again from the same side.
    Seed(room.place, room.transition);
    ASSERT_TRUE(EnterRoom(h));
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), room.number);
    h.StepSeconds(1.5f);
    EXPECT_TRUE(AllDoorsOpen());
    if (auto* machine = FindObjectOfType<LogicMachineController>()) {
        EXPECT_TRUE(machine->activated());
    }
    if (auto* button = FindObjectOfType<FloorButtonController>()) {
        EXPECT_EQ(FindObjectOfType<PuzzleBallController>(), nullptr) << "the ball rests on its button for good";
        GameObject* ball = GameObject::Find("PuzzleBall(Clone)");
        if (!ball) ball = GameObject::Find("PuzzleBall");
        ASSERT_NE(ball, nullptr);
        Vector3 on = button->transform()->position(), at = ball->transform()->position();
        EXPECT_NEAR(at.x, on.x, 1e-3f);
        EXPECT_NEAR(at.z, on.z, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(World, PuzzleRoomsScenario,
                         ::testing::Values(PuzzleRoom{94, {9, 0}, {1, 0}, "PuzzleRoom94.script"},
                                           PuzzleRoom{63, {2, 2}, {-1, 0}, "PuzzleRoom63.script"},
                                           PuzzleRoom{66, {5, 2}, {1, 0}, "PuzzleRoom66.script"},
                                           PuzzleRoom{26, {1, 5}, {0, 1}, "PuzzleRoom26.script"},
                                           PuzzleRoom{32, {7, 5}, {1, 0}, "PuzzleRoom32.script"}),
                         [](const auto& param) { return "Room" + std::to_string(param.param.number); });

}  // namespace

// The column rooms keep no solved state: the columns stand as built on every visit, and the way
// through opens with the button from either door.
constexpr float kWallX = -1;  // the column wall with the button, in both rooms

struct ColumnRoom {
    int number;
    Vector2Int place, transition;
    const char* script;
    int leadsTo;
};

class ColumnRoomsScenario : public scenario::FreshStart, public ::testing::WithParamInterface<ColumnRoom> {};

TEST_P(ColumnRoomsScenario, TheButtonOpensTheWayThroughFromEitherDoor) {
    const ColumnRoom& room = GetParam();
    TestHarness h;
    ASSERT_TRUE(h.started());
    Seed(room.place, room.transition);
    ASSERT_TRUE(EnterRoom(h));
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), room.number);
    for (const Stage& stage : Stages(Script(room.script))) {
        SCOPED_TRACE(stage.name);
        ASSERT_TRUE(h.RunScript(stage.commands));
        if (stage.name == "walled in") {
            // Before the button the raised wall (its columns at x = -1) stops the player walking into it.
            EXPECT_EQ(GameData::GetCurrentRoomNumber(), room.number);
            if (room.transition.x == 1)
                EXPECT_LT(PlayerAt().x, kWallX);
            else
                EXPECT_GT(PlayerAt().x, kWallX);
        }
    }
    h.StepSeconds(1.0f);
    EXPECT_EQ(GameData::GetCurrentRoomNumber(), room.leadsTo) << "through the room and out of its other door";
    EXPECT_FALSE(StoredSolved(room.number));
}

INSTANTIATE_TEST_SUITE_P(World, ColumnRoomsScenario,
                         ::testing::Values(ColumnRoom{38, {1, 4}, {1, 0}, "ColumnRoom38FromTheLeft.script", 26},
                                           ColumnRoom{38, {1, 4}, {0, -1}, "ColumnRoom38FromAbove.script", 37},
                                           ColumnRoom{83, {10, 1}, {1, 0}, "ColumnRoom83FromTheLeft.script", 84},
                                           ColumnRoom{83, {10, 1}, {-1, 0}, "ColumnRoom83FromTheRight.script", 82}),
                         [](const auto& param) {
                             std::string name = param.param.script;
                             return name.substr(0, name.find('.'));
                         });
