// The play-through's segment the east and the north: from the arrival in 81 from below (from 93) to the arrival in 11 from
// below (from 23) with the gold key: boss 4 behind the silver door of 81, boss 6 in 17, the logic machine
// of 32 and boss 5 in 20, boss 7 in 22 and the gold key. The teleports of 91, 29 and 9 carry the player
// between the north and the heal station of 93 before each boss; 23's heals before the gold door.
#include "tests/scenarios/PlayThrough.h"

#include "engine/core/Scene.h"
#include "game/combat/DamageableObject.h"
#include "game/combat/PlayerController.h"
#include "game/persistence/GameData.h"
#include "game/persistence/Inventory.h"
#include "game/persistence/WorldData.h"
#include "tests/scenarios/ScenarioSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace playthrough {

namespace {

using scenario::ExpectArrival;

bool Solved(int room) { return GameData::LoadOrCreateWorld().IsRoomActivated(room); }

// The special door joining the two places, as the store keeps it.
DoorStatus StoredDoor(Vector2Int a, Vector2Int b) {
    for (const DoorData& door : GameData::LoadOrCreateWorld().specialDoors)
        if ((door.roomsCoordinates[0] == a && door.roomsCoordinates[1] == b) ||
            (door.roomsCoordinates[0] == b && door.roomsCoordinates[1] == a))
            return door.status;
    ADD_FAILURE() << "no special door between the two places";
    return DoorStatus::Opened;
}

int Carried(LevelObjectType type) { return GameData::GetInventory().ItemCount(type); }

// A heal station heals the live player; the record follows at the next room change.
void ExpectHealed() {
    auto* player = FindObjectOfType<PlayerController>();
    ASSERT_NE(player, nullptr);
    const auto* health = player->GetComponent<DamageableObject>();
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health->GetHealth(), static_cast<float>(health->GetMaxHealth()));
}

// What a stage before knew, for the stages after it (drops vary with the fights).
struct Seen {
    int silverKeys = 0;
    int bombs = 0;
    int parts = 0;
    int maxHealth = 0;
};

}  // namespace

Segment EastAndNorth() {
    Segment segment;
    segment.name = "the east and the north";
    segment.scripts = {"PlayThroughEastAndNorth1.script", "PlayThroughEastAndNorth2.script",
                       "PlayThroughEastAndNorth3.script", "PlayThroughEastAndNorth4.script",
                       "PlayThroughEastAndNorth5.script", "PlayThroughEastAndNorth6.script"};
    auto seen = std::make_shared<Seen>();
    segment.milestones = {
        {"in 69",
         [seen] {
             ExpectArrival(69, {8, 2}, {0, 1});
             EXPECT_EQ(StoredDoor({8, 1}, {8, 2}), DoorStatus::Opened) << "the silver door of 81 opened";
             seen->silverKeys = Carried(LevelObjectType::SilverKey);
         }},
        {"sword 3 from 69",
         [] {
             EXPECT_TRUE(Solved(69)) << "boss 4 beaten";
             EXPECT_EQ(StoredPlayer().SwordType, 3);
         }},
        {"healed at 93",
         [seen] {
             ExpectArrival(93, {8, 0}, {0, -1});
             ExpectHealed();
             EXPECT_EQ(Carried(LevelObjectType::SilverKey), seen->silverKeys) << "no key spent since 81";
         }},
        {"in 29",
         [seen] {
             ExpectArrival(29, {4, 5}, {0, 0});
             EXPECT_EQ(StoredPlayer().Health, StoredPlayer().MaxHealth) << "healed at 93";
             seen->bombs = Carried(LevelObjectType::Bomb);
             EXPECT_GT(seen->bombs, 0) << "a bomb for the wall of 30";
         }},
        {"in 17", [] { ExpectArrival(17, {4, 6}, {0, 1}); }},
        {"pistol 3 from 17",
         [seen] {
             EXPECT_TRUE(Solved(17)) << "boss 6 beaten";
             EXPECT_EQ(StoredPlayer().PistolType, 3);
             EXPECT_EQ(StoredPlayer().SwordType, 3);
             seen->maxHealth = StoredPlayer().MaxHealth;
         }},
        {"healed at 93 before boss 5",
         [] {
             ExpectArrival(93, {8, 0}, {1, 0});
             ExpectHealed();
         }},
        {"back in 29", [] { ExpectArrival(29, {4, 5}, {0, 0}); }},
        {"the wall of 30 blown open",
         [seen] {
             EXPECT_EQ(GameData::GetCurrentRoomNumber(), 30);
             EXPECT_EQ(StoredDoor({5, 5}, {6, 5}), DoorStatus::Opened);
             EXPECT_EQ(Carried(LevelObjectType::Bomb), seen->bombs - 1) << "one bomb";
             seen->parts = StoredParts();
         }},
        {"50 parts from 31",
         [seen] {
             ExpectArrival(31, {6, 5}, {1, 0});
             EXPECT_GE(StoredParts(), seen->parts + 50) << "the chest, and what the saw dropped";
         }},
        {"32 solved",
         [] {
             EXPECT_EQ(GameData::GetCurrentRoomNumber(), 32);
             EXPECT_TRUE(Solved(32)) << "the logic machine took 3, 2, 1, 3";
         }},
        {"in 20", [] { ExpectArrival(20, {7, 6}, {0, 1}); }},
        {"heart from 20",
         [seen] {
             EXPECT_TRUE(Solved(20)) << "boss 5 beaten";
             EXPECT_EQ(StoredPlayer().MaxHealth, seen->maxHealth + 1) << "one heart more";
         }},
        {"healed at 93 before boss 7",
         [] {
             ExpectArrival(93, {8, 0}, {1, 0});
             ExpectHealed();
         }},
        {"back in 21", [] { ExpectArrival(21, {8, 6}, {0, -1}); }},
        {"in 22", [] { ExpectArrival(22, {9, 6}, {1, 0}); }},
        {"gold key from 22",
         [] {
             EXPECT_TRUE(Solved(22)) << "boss 7 beaten";
             EXPECT_EQ(Carried(LevelObjectType::GoldKey), 1);
         }},
        {"healed at 23",
         [] {
             ExpectArrival(23, {10, 6}, {1, 0});
             ExpectHealed();
         }},
        {"in 11",
         [] {
             ExpectArrival(11, {10, 7}, {0, 1});
             EXPECT_EQ(Carried(LevelObjectType::GoldKey), 1) << "for the gold door of 11";
             EXPECT_EQ(StoredPlayer().Health, StoredPlayer().MaxHealth) << "healed at 23";
             for (int room : {69, 17, 32, 20, 22}) EXPECT_TRUE(Solved(room)) << room;
             EXPECT_EQ(StoredPlayer().SwordType, 3);
             EXPECT_EQ(StoredPlayer().PistolType, 3);
         }},
    };
    // What the garden and the halls leave: healed at 93, boss 3's heart, three silver keys (73, 63, 25), one
    // bomb spent on the wall of 44, the map held, and the rooms and chests of the way here.
    Start start;
    start.place = {8, 1};
    start.transition = {0, 1};
    start.player.Health = start.player.MaxHealth = 13;
    start.player.SwordType = start.player.BombsType = 1;
    start.player.PistolType = 2;
    start.parts = 296;
    start.items = {{LevelObjectType::Bomb, 9}, {LevelObjectType::SilverKey, 3}, {LevelObjectType::ChestPersonalMap, 1}};
    start.solvedRooms = {88, 89, 94, 95, 84, 78, 73, 63, 61, 25, 26, 42, 41, 55};
    start.openDoors = {{{7, 4}, {7, 3}}};
    // The map: the storehouse row and its rooms above, and the garden's and the halls' way here; of the
    // teleports the route needs 91 (the beginning walks through it) and 29 (the garden passes it).
    for (int x = 0; x < 12; ++x) start.visited.push_back({x, 0});
    for (Vector2Int place : {Vector2Int{0, 1}, {1, 1}, {2, 1}, {3, 1}, {5, 1}, {6, 1}, {11, 1}, {11, 2}, {3, 2}, {2, 2},
                             {1, 2}, {0, 2}, {0, 3}, {1, 3}, {0, 4}, {0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {4, 4},
                             {5, 4}, {6, 4}, {7, 4}, {10, 4}, {7, 3}, {6, 3}, {9, 4}})
        start.visited.push_back(place);
    start.more = [] {
        WorldData world = GameData::LoadOrCreateWorld();
        for (int room : {88, 89, 85, 95, 84, 92, 90, 78, 87, 73, 75, 63, 61, 25, 42, 55}) world.ActivateCollectable(room);
        GameData::SaveWorld(world);
    };
    segment.start = start;
    return segment;
}

}  // namespace playthrough
