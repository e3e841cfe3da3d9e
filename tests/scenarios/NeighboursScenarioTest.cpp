// After the first minute of a new game (NewGame.script, FirstRoom.script), Neighbours.script as the
// executable plays it with its default seed: the three enemies of room 89 fall to the sword and its
// doors open, the player goes back into room 88 and from there into each of its other neighbours and
// back, then into room 89 again, whose doors now stand open (and, a hatch room, without enemies). The
// store is read at the end of each stage of the script (its "log" lines).
#include "engine/app/TestHarness.h"
#include "engine/store/SettingsStore.h"
#include "game/persistence/GameData.h"
#include "game/persistence/WorldData.h"
#include "game/rooms/DoorController.h"
#include "game/rooms/RoomController.h"
#include "tests/scenarios/ScenarioSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using scenario::ExpectArrival;
using scenario::Script;
using scenario::Stage;
using scenario::Stages;

void ExpectDoorsOpen() {
    auto* room = FindObjectOfType<RoomController>();
    ASSERT_NE(room, nullptr);
    ASSERT_FALSE(room->Doors.empty());
    for (auto& door : room->Doors) EXPECT_FALSE(door->IsLocked());
}

using NeighboursScenario = scenario::NewGame;

TEST_F(NeighboursScenario, RoomEightyNineWonThenEveryNeighbourOfTheStartRoomAndBack) {
    TestHarness::Options options;
    options.scene = "MainMenuScene";
    options.seed = 1;  // the executable's headless default: the fight is played for it
    TestHarness h(options);
    ASSERT_TRUE(h.started());
    ASSERT_TRUE(h.RunScript(Script("NewGame.script")));
    ASSERT_TRUE(h.RunScript(Script("FirstRoom.script")));
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), 89);
    ASSERT_FALSE(WorldData::GetWorld().IsRoomActivated(89));

    const std::vector<Stage> stages = Stages(Script("Neighbours.script"));
    ASSERT_EQ(stages.size(), 7u);
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        ASSERT_TRUE(h.RunScript(stage.commands));
        if (stage.name == "room 89 won") {
            EXPECT_EQ(FindObjectOfType<RoomController>()->EnemiesCount(), 0);
            ExpectDoorsOpen();
            EXPECT_TRUE(GameData::LoadOrCreateWorld().IsRoomActivated(89)) << "stored as solved";
        } else if (stage.name == "back in 88 from 89") {
            ExpectArrival(88, {3, 0}, {-1, 0});
        } else if (stage.name == "in 76") {
            ExpectArrival(76, {3, 1}, {0, 1});
        } else if (stage.name == "back in 88 from 76") {
            ExpectArrival(88, {3, 0}, {0, -1});
        } else if (stage.name == "in 87") {
            ExpectArrival(87, {2, 0}, {-1, 0});
        } else if (stage.name == "back in 88 from 87") {
            ExpectArrival(88, {3, 0}, {1, 0});
        } else if (stage.name == "in 89 again") {
            ExpectArrival(89, {4, 0}, {1, 0});
            EXPECT_EQ(FindObjectOfType<RoomController>()->EnemiesCount(), 0) << "a solved hatch room stays empty";
            ExpectDoorsOpen();
        } else {
            ADD_FAILURE() << "a stage the test does not know";
        }
    }
}

}  // namespace
