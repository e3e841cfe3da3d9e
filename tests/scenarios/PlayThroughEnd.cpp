// The play-through's segment the end: from the arrival in 11 from below (from 23) with the gold key, through the
// gold door, 12, 101, 102 and the final boss of 103 to the final computer, the ending and the credits.
#include "tests/scenarios/PlayThrough.h"

#include "engine/core/Scene.h"
#include "engine/json/Json.h"
#include "engine/store/SettingsStore.h"
#include "game/app/ComixController.h"
#include "game/persistence/GameData.h"
#include "game/persistence/Inventory.h"
#include "game/persistence/WorldData.h"
#include "game/rooms/RoomController.h"
#include "game/ui/UIMessageSystem.h"
#include "tests/scenarios/ScenarioSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace playthrough {

namespace {

// Neighbouring places one step apart along x, with the gold door between them. k11 is also where
// the segment starts.
const Vector2Int k11{10, 7}, k12{11, 7};

// The stored world, as a new process would read it.
WorldData StoredWorld() {
    // Parses the JSON text under "world-data" instead of asking GameData, so the checks that use
    // it rest on the stored record itself.
    auto world = Json::Read<WorldData>(SettingsStore::GetString("world-data"));
    EXPECT_TRUE(world.has_value()) << "the world record is stored";
    // With no readable record the caller gets a default world, so the test goes on with a reported
    // failure instead of reading an empty optional.
    return world.value_or(WorldData{});
}

// Compares both orders of the two places, so it does not matter which side the record names first.
DoorStatus GoldDoor(const WorldData& world) {
    for (const DoorData& door : world.specialDoors)
        if ((door.roomsCoordinates[0] == k11 && door.roomsCoordinates[1] == k12) ||
            (door.roomsCoordinates[0] == k12 && door.roomsCoordinates[1] == k11))
            return door.status;
    // The Opened returned below would satisfy the first milestone's check, so this failure is what
    // makes a missing door show.
    ADD_FAILURE() << "the world has no gold door between 11 and 12";
    return DoorStatus::Opened;
}

// The arrival in a room: the stored place and move (the rooms above the grid have no map cell).
void ExpectIn(int room, Vector2Int place, Vector2Int transition) {
    // Only rows 0 to 7 go through ExpectArrival: 12 at {11, 7} does, while 101, 102 and 103 at
    // rows 8, 9 and 10 take the direct checks below.
    if (place.y < 8) {
        scenario::ExpectArrival(room, place, transition);
        return;
    }
    EXPECT_EQ(GameData::GetCurrentRoomNumber(), room);
    // The defaults -1 and -9 match no place or move expected here, so a key that was never stored
    // fails the check.
    EXPECT_EQ(SettingsStore::GetInt("room-x", -1), place.x);
    EXPECT_EQ(SettingsStore::GetInt("room-y", -1), place.y);
    EXPECT_EQ(SettingsStore::GetInt("room-transition-x", -9), transition.x);
    EXPECT_EQ(SettingsStore::GetInt("room-transition-y", -9), transition.y);
}

}  // namespace

Segment TheEnd() {
    Segment segment;
    segment.name = "the end";
    Start start;
    start.place = k11;
    // 23 lies at {10, 6}, so the step up to 11 at {10, 7} is {0, 1}.
    start.transition = {0, 1};
    // What the east and the north leave: 15 hearts (14 and boss 5's), healed at 23.
    start.player.Health = start.player.MaxHealth = 15;
    start.player.SwordType = start.player.PistolType = 3;
    start.player.BombsType = 1;
    start.parts = 50;
    // The gold door needs the one gold key: the first milestone expects the count to have gone
    // from 1 to 0.
    start.items = {{LevelObjectType::Bomb, 10}, {LevelObjectType::GoldKey, 1}};
    start.solvedRooms = {88, 89, 94, 95, 84, 78, 73, 63, 25, 55, 69, 17, 32, 20, 22};
    segment.start = start;
    segment.scripts = {"PlayThroughEnd1.script", "PlayThroughEnd2.script", "PlayThroughEnd3.script"};
    // The hearts the player has on coming into 102 (the route may bring more than the seeded start).
    auto hearts = std::make_shared<int>(0);
    // The order matters: "in 102" writes *hearts and the two heart checks after it read it. The
    // lambdas hold the shared pointer by value, so the number outlives this function.
    segment.milestones = {
        {"gold door open",
         [] {
             EXPECT_EQ(GoldDoor(StoredWorld()), DoorStatus::Opened) << "stored open";
             EXPECT_EQ(GameData::GetInventory().ItemCount(LevelObjectType::GoldKey), 0) << "the key is spent";
             // Still in 11: the door has to be stored open before the player walks through it.
             EXPECT_EQ(GameData::GetCurrentRoomNumber(), 11);
         }},
        {"in 12", [] { ExpectIn(12, k12, {1, 0}); }},
        {"turrets of 12 down",
         [] {
             EXPECT_TRUE(RoomController::FindEnemies().empty());
             EXPECT_GT(StoredPlayer().Health, 0);
         }},
        {"security warning",
         [] {
             auto* messages = FindObjectOfType<UIMessageSystem>();
             // ASSERT leaves the lambda here, so a missing message system is not dereferenced on
             // the next line.
             ASSERT_NE(messages, nullptr);
             EXPECT_TRUE(messages->IsBigMessageShown()) << "the terminal shows the security system's warning";
         }},
        {"in 101",
         [] {
             ExpectIn(101, {11, 8}, {0, 1});
             EXPECT_EQ(StoredPlayer().SwordType, 3);
             EXPECT_EQ(StoredPlayer().PistolType, 3);
         }},
        {"room 101 fought", [] { EXPECT_TRUE(GameData::LoadOrCreateWorld().IsRoomActivated(101)) << "its doors opened"; }},
        {"in 102",
         [hearts] {
             ExpectIn(102, {11, 9}, {0, 1});
             *hearts = StoredPlayer().MaxHealth;
         }},
        {"room 102 fought", [] { EXPECT_TRUE(StoredWorld().IsRoomActivated(102)) << "stored as solved"; }},
        {"heart from 102",
         [hearts] {
             // Entering 102 with the seeded 15 hearts means 16 here. Counting from the arrival
             // keeps the check right if the route brought more.
             EXPECT_EQ(StoredPlayer().MaxHealth, *hearts + 1) << "one heart more";
             EXPECT_TRUE(StoredWorld().IsCollectableActivated(102)) << "the prize is stored as taken";
         }},
        {"in 103",
         [hearts] {
             ExpectIn(103, {11, 10}, {0, 1});
             // Asked again after the room change, to show that the new maximum survives the move
             // to 103.
             EXPECT_EQ(StoredPlayer().MaxHealth, *hearts + 1) << "the heart is kept";
         }},
        {"final boss down",
         [] {
             EXPECT_TRUE(RoomController::FindEnemies().empty());
             EXPECT_TRUE(StoredWorld().IsRoomActivated(103)) << "stored as solved";
         }},
        {"ending story",
         [] {
             EXPECT_EQ(SceneManager::GetActiveScene()->name(), "ComixScene");
             // Both stories play in ComixScene, so the scene's name alone would not tell them
             // apart.
             EXPECT_EQ(ComixController::ComixNumber, 2) << "the ending, not the opening";
         }},
        {"credits", [] { EXPECT_EQ(SceneManager::GetActiveScene()->name(), "CreditsScene"); }},
        {"main menu after the end",
         [] {
             EXPECT_EQ(SceneManager::GetActiveScene()->name(), "MainMenuScene");
             EXPECT_TRUE(scenario::Shown("ContinueButton")) << "the game is still stored";
             EXPECT_TRUE(StoredWorld().IsRoomActivated(103));
             // The place of 103, {11, 10}, must still be stored after the ending and the credits;
             // a cleared key would read as -1.
             EXPECT_EQ(SettingsStore::GetInt("room-y", -1), 10) << "Continue goes back to 103";
         }},
    };
    return segment;
}

}  // namespace playthrough
