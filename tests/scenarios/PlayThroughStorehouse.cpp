// The play-through's segment the storehouse: from the arrival in 84 from below (from 96) to the arrival in 64 from below
// (from 76): 84's fight, the workbench of 72, boss 1 in 78, boss 2 in 73 and its silver key.
#include "tests/scenarios/PlayThrough.h"

#include "game/persistence/GameData.h"
#include "game/persistence/Inventory.h"
#include "game/persistence/WorldData.h"
#include "tests/scenarios/ScenarioSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace playthrough {

using scenario::ExpectArrival;

namespace {

bool Solved(int room) { return GameData::LoadOrCreateWorld().IsRoomActivated(room); }
int Items(LevelObjectType type) { return GameData::GetInventory().ItemCount(type); }

}  // namespace

Segment Storehouse() {
    Segment segment;
    segment.name = "the storehouse";
    segment.scripts = {"PlayThroughStorehouse1.script", "PlayThroughStorehouse2.script", "PlayThroughStorehouse3.script",
                       "PlayThroughStorehouse4.script", "PlayThroughStorehouse5.script"};

    // What the beginning leaves (its store, played from a new game with seed 1): 95's heart, the first
    // bombs, the chests of the start room, 89, 85 and 95 taken, the bottom row, 76 and 84 on the map.
    Start start;
    start.place = {11, 1};
    start.transition = {0, 1};
    start.player.Health = start.player.MaxHealth = 11;
    start.player.SwordType = start.player.PistolType = start.player.BombsType = 1;
    start.parts = 52;
    start.items = {{LevelObjectType::Bomb, 10}};
    start.solvedRooms = {88, 89, 94, 95};
    for (int x = 0; x < 12; ++x) start.visited.push_back({x, 0});
    start.visited.push_back({3, 1});
    start.more = [] {
        WorldData world = GameData::LoadOrCreateWorld();
        for (int room : {88, 89, 85, 95}) world.ActivateCollectable(room);
        GameData::SaveWorld(world);
    };
    segment.start = start;

    // The parts at the last count, so that a chest is checked for exactly what it holds whatever the
    // fights before it dropped.
    auto parts = std::make_shared<int>(0);
    auto count = [parts] { *parts = StoredParts(); };
    auto bombs = std::make_shared<int>(0);  // carried on the way into 79
    auto gained = [parts](int chest) {
        return [parts, chest] {
            EXPECT_EQ(StoredParts(), *parts + chest);
            *parts = StoredParts();
        };
    };
    segment.milestones = {
        {"room 84 won",
         [count] {
             EXPECT_TRUE(Solved(84)) << "stored as solved";
             EXPECT_GT(StoredPlayer().Health, 0);
             count();
         }},
        {"100 parts from 84", gained(100)},
        {"in 72", [] { ExpectArrival(72, {11, 2}, {0, 1}); }},
        {"pistol 2 crafted",
         [parts] {
             EXPECT_EQ(StoredPlayer().PistolType, 2);
             EXPECT_EQ(StoredParts(), *parts - 100) << "the stronger pistol costs 100";
             *parts = StoredParts();
         }},
        {"in 96", [] { ExpectArrival(96, {11, 0}, {0, -1}); }},
        {"in 93", [] { ExpectArrival(93, {8, 0}, {-1, 0}); }},
        {"in 92",
         [count] {
             ExpectArrival(92, {7, 0}, {-1, 0});
             EXPECT_EQ(StoredPlayer().Health, StoredPlayer().MaxHealth) << "healed at 93";
             count();
         }},
        {"100 parts from 92", gained(100)},
        {"in 90", [] { ExpectArrival(90, {5, 0}, {-1, 0}); }},
        {"in 78", [] { ExpectArrival(78, {5, 1}, {0, 1}); }},
        {"boss 1 beaten", [] { EXPECT_TRUE(Solved(78)) << "stored as solved"; }},
        {"heart from 78", [] { EXPECT_EQ(StoredPlayer().MaxHealth, 12) << "one heart more"; }},
        {"in 79",
         [count, bombs] {
             ExpectArrival(79, {6, 1}, {1, 0});
             count();
             *bombs = Items(LevelObjectType::Bomb);
         }},
        {"bombs full",
         [parts, bombs] {
             EXPECT_EQ(Items(LevelObjectType::Bomb), 10);
             // One price for the fill, however many were missing; a full bag is only told so.
             EXPECT_EQ(StoredParts(), *parts - (*bombs < 10 ? 15 : 0));
             *parts = StoredParts();
         }},
        {"in 91", [] { ExpectArrival(91, {6, 0}, {0, -1}); }},
        {"in 87", [] { ExpectArrival(87, {2, 0}, {-1, 0}); }},
        {"personal map from 87", [] { EXPECT_EQ(Items(LevelObjectType::ChestPersonalMap), 1); }},
        {"in 73", [] { ExpectArrival(73, {0, 1}, {0, 1}); }},
        {"boss 2 beaten", [] { EXPECT_TRUE(Solved(73)) << "stored as solved"; }},
        {"silver key from 73", [] { EXPECT_EQ(Items(LevelObjectType::SilverKey), 1); }},
        {"in 74", [] { ExpectArrival(74, {1, 1}, {1, 0}); }},
        {"in 75", [] { ExpectArrival(75, {2, 1}, {1, 0}); }},
        {"room 75 fought", count},
        {"50 parts from 75", gained(50)},
        {"in 64",
         [] {
             ExpectArrival(64, {3, 2}, {0, 1});
             for (int room : {84, 78, 73}) EXPECT_TRUE(Solved(room)) << room;
             const PlayerData player = StoredPlayer();
             EXPECT_EQ(player.MaxHealth, 12);
             EXPECT_GT(player.Health, 0);
             EXPECT_EQ(player.PistolType, 2);
             EXPECT_EQ(player.SwordType, 1);
             EXPECT_EQ(Items(LevelObjectType::SilverKey), 1);
             EXPECT_GT(Items(LevelObjectType::Bomb), 0);
         }},
    };
    return segment;
}

}  // namespace playthrough
