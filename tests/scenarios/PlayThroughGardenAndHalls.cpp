// The play-through's segment the garden and the halls: from the arrival in 64 from below (from 76) to the arrival in 81 from below
// (from 93): the garden and its silver keys, home and the generator, the workbench of 44, boss 3 in 55.
#include "tests/scenarios/PlayThrough.h"

#include "game/combat/DamageableObject.h"
#include "game/combat/PlayerController.h"
#include "game/persistence/GameData.h"
#include "game/persistence/Inventory.h"
#include "game/persistence/WorldData.h"
#include "game/rooms/LevelBuilderPlayer.h"
#include "tests/scenarios/ScenarioSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace playthrough {

namespace {

using scenario::ExpectArrival;
using scenario::Shown;

int SilverKeys() { return GameData::GetInventory().ItemCount(LevelObjectType::SilverKey); }
// Loads the world on each call, so every milestone sees the state at its own moment and not an
// earlier copy.
bool Solved(int room) { return GameData::LoadOrCreateWorld().IsRoomActivated(room); }

// The cell of the current room the player stands on.
Vector2Int PlayerCell() {
    // This function returns a value, so it can't use ASSERT: it reports with EXPECT and then
    // returns by hand.
    auto* player = FindObjectOfType<PlayerController>();
    auto* builder = FindObjectOfType<LevelBuilderPlayer>();
    EXPECT_TRUE(player && builder) << "a game scene with its player";
    // {-1, -1} is no cell a milestone expects, so a check on the result fails too. A position
    // outside the cells gives the same answer below.
    if (!player || !builder) return {-1, -1};
    return builder->WorldToCell(player->transform()->position()).value_or(Vector2Int{-1, -1});
}

// A heal station heals the live player; the record follows at the next room change.
void ExpectHealed() {
    auto* player = FindObjectOfType<PlayerController>();
    // ASSERT returns from this helper only; a milestone that called it with more checks after it
    // would still run them.
    ASSERT_NE(player, nullptr);
    const auto* health = player->GetComponent<DamageableObject>();
    EXPECT_EQ(health->GetHealth(), static_cast<float>(health->GetMaxHealth()));
}

// The state of the special door joining two places in the stored world.
DoorStatus SpecialDoor(Vector2Int a, Vector2Int b) {
    // Kept in a local so that begin, end and the found door all belong to the same vector.
    const WorldData world = GameData::LoadOrCreateWorld();
    auto door = std::find_if(world.specialDoors.begin(), world.specialDoors.end(), [&](const DoorData& d) {
        return (d.roomsCoordinates[0] == a && d.roomsCoordinates[1] == b) || (d.roomsCoordinates[0] == b && d.roomsCoordinates[1] == a);
    });
    EXPECT_NE(door, world.specialDoors.end()) << "a special door joins the two places";
    return door == world.specialDoors.end() ? DoorStatus::Opened : door->status;
}

// 56 lies one row below 44, so the bombed wall is in 44's lower side and the way back up arrives
// with {0, 1}.
constexpr Vector2Int k44{7, 4}, k56{7, 3};

}  // namespace

Segment GardenAndHalls() {
    Segment segment;
    segment.name = "the garden and the halls";
    // What the storehouse leaves (played from a new game with seed 1): the hearts of 95 and 78, the pistol
    // crafted at 72, the silver key of 73, the chests of the storehouse rows taken, and the rows walked on
    // the map (the teleport of 91 among them).
    Start start;
    // The place of 64, entered by a step up. The first milestone is then one step to the left, 63
    // at {2, 2}.
    start.place = {3, 2};
    start.transition = {0, 1};
    start.player.MaxHealth = 12;
    // Four short of the maximum, so the full health checked at 50 has to be gained on the way.
    start.player.Health = 8;
    start.player.SwordType = start.player.BombsType = 1;
    // The pistol that 44's workbench must show as crafted; the last milestone expects it
    // unchanged.
    start.player.PistolType = 2;
    start.parts = 256;
    // From these counts the segment ends with 1 + 2 = 3 silver keys and 10 - 1 = 9 bombs if the
    // fights drop none before 63, which is what the next segment's start holds.
    start.items = {{LevelObjectType::Bomb, 10}, {LevelObjectType::SilverKey, 1}, {LevelObjectType::ChestPersonalMap, 1}};
    // The rooms this segment solves must stay out of this list: 63, 41 and others are checked as
    // unsolved or newly solved below.
    start.solvedRooms = {88, 89, 94, 95, 84, 78, 73};
    // The whole bottom row, x from 0 to 11. It includes {6, 0}, the place of 91, where the segment
    // later teleports.
    for (int x = 0; x < 12; ++x) start.visited.push_back({x, 0});
    for (Vector2Int place : {Vector2Int{0, 1}, {1, 1}, {2, 1}, {3, 1}, {5, 1}, {6, 1}, {11, 1}, {11, 2}}) start.visited.push_back(place);
    // Taken chests are recorded apart from solved rooms, so they need their own step. The changes
    // are made to a local copy and count only once SaveWorld has stored it.
    start.more = [] {
        WorldData world = GameData::LoadOrCreateWorld();
        for (int room : {88, 89, 85, 95, 84, 92, 90, 78, 87, 73, 75}) world.ActivateCollectable(room);
        GameData::SaveWorld(world);
    };
    segment.start = start;
    segment.scripts = {"PlayThroughGardenAndHalls1.script", "PlayThroughGardenAndHalls2.script", "PlayThroughGardenAndHalls3.script",
                       "PlayThroughGardenAndHalls4.script", "PlayThroughGardenAndHalls5.script", "PlayThroughGardenAndHalls6.script"};

    // Keys, bombs and parts are counted from what the segment starts with (the fights' drops vary).
    auto keys = std::make_shared<int>(0);
    auto bombs = std::make_shared<int>(0);
    auto maxHealth = std::make_shared<int>(0);
    // The milestones build on each other: the first one fills the three counters, and the later
    // ones compare against them. Without it they would count from 0.
    segment.milestones = {
        {"in 63",
         [keys, bombs, maxHealth] {
             // The baseline is taken on entering 63, so whatever was picked up in 64 is already in
             // it and only later gains count.
             ExpectArrival(63, {2, 2}, {-1, 0});
             *keys = SilverKeys();
             *bombs = GameData::GetInventory().ItemCount(LevelObjectType::Bomb);
             *maxHealth = StoredPlayer().MaxHealth;
         }},
        {"63's ball against the block", [] { EXPECT_FALSE(Solved(63)) << "the first shot only brings the ball in line"; }},
        {"63 solved", [] { EXPECT_TRUE(Solved(63)) << "the ball on the button is stored"; }},
        {"silver key from 63", [keys] { EXPECT_EQ(SilverKeys(), *keys + 1); }},
        {"in 62", [] { ExpectArrival(62, {1, 2}, {-1, 0}); }},
        {"over 62's bridge",
         [] {
             EXPECT_EQ(GameData::GetCurrentRoomNumber(), 62);
             // The room number alone would also hold before the crossing; the row tells the two
             // sides apart. An unknown cell gives -1 and fails.
             EXPECT_EQ(PlayerCell().y, 1) << "below the chasm of row 2, on the bridge's far side";
         }},
        {"in 50", [] { ExpectArrival(50, {1, 3}, {0, 1}); }},
        {"healed at 50", ExpectHealed},
        {"in 61", [] { ExpectArrival(61, {0, 2}, {0, -1}); }},
        {"61 won", [] { EXPECT_TRUE(Solved(61)) << "its three jumpers are down"; }},
        {"backpack blueprint from 61", [] { EXPECT_TRUE(GameData::GetInventory().HasItem(LevelObjectType::ChestBackpackRecipe)); }},
        {"in 37", [] { ExpectArrival(37, {0, 4}, {0, 1}); }},
        {"in 25", [] { ExpectArrival(25, {0, 5}, {0, 1}); }},
        {"25 won", [] { EXPECT_TRUE(Solved(25)) << "its three jumpers are down"; }},
        {"silver key from 25", [keys] { EXPECT_EQ(SilverKeys(), *keys + 2); }},
        {"in 26", [] { ExpectArrival(26, {1, 5}, {1, 0}); }},
        {"26 solved", [] { EXPECT_TRUE(Solved(26)) << "2, 1, 3 is the machine's order"; }},
        {"in 41",
         [] {
             // Home is entered from above here, from {4, 5} down to {4, 4}.
             ExpectArrival(41, {4, 4}, {0, -1});
             EXPECT_FALSE(Solved(41)) << "home is switched off";
         }},
        {"in 42", [] { ExpectArrival(42, {5, 4}, {1, 0}); }},
        {"42 armed",
         [] {
             EXPECT_TRUE(Solved(42)) << "the shot button arms the generator";
             // Arming and starting are two steps: 42 is solved first, and 41 must stay unsolved
             // until the next milestone.
             EXPECT_FALSE(Solved(41)) << "home waits for the generator";
         }},
        {"generator on",
         [] {
             EXPECT_TRUE(Solved(41)) << "home is powered";
             // A flag apart from Solved(42), which was already true when the generator was only
             // armed.
             EXPECT_TRUE(GameData::LoadOrCreateWorld().IsCollectableActivated(42)) << "the generator runs";
         }},
        {"home's map table lit",
         [] {
             // Back from 42 at {5, 4}, so the move is one step left.
             ExpectArrival(41, {4, 4}, {-1, 0});
             EXPECT_TRUE(Shown("MapMenu")) << "the powered table opens the map";
             EXPECT_FALSE(Shown("MapMenu/Window/TeleportText")) << "a map to look at, not a teleport";
         }},
        {"at home's hearts shop", [] { EXPECT_TRUE(Shown("BuyButton")) << "the powered shop offers a heart for its price"; }},
        {"in 44", [] { ExpectArrival(44, k44, {1, 0}); }},
        {"44's workbench read",
         [] {
             // Stops here when the menu is not open, since the recipe checks below would then only
             // repeat the same failure.
             ASSERT_TRUE(Shown("CraftingMenu"));
             EXPECT_TRUE(Shown("CraftingMenu/Window/Recipe2/Crafted")) << "the pistol crafted at 72";
             EXPECT_TRUE(Shown("CraftingMenu/Window/Recipe3/Enabled")) << "the blueprint of 61 opens the backpack";
             EXPECT_TRUE(Shown("CraftingMenu/Window/Recipe4/Locked")) << "no teleporter blueprint yet";
         }},
        {"in 47", [] { ExpectArrival(47, {10, 4}, {1, 0}); }},
        {"healed at 47", ExpectHealed},
        {"back in 44",
         [] {
             ExpectArrival(44, k44, {-1, 0});
             // Checked before the bomb goes off, so that the Opened of the next milestone is known
             // to be the bomb's work.
             EXPECT_EQ(SpecialDoor(k44, k56), DoorStatus::BombLocked);
         }},
        {"44's wall bombed",
         [bombs] {
             EXPECT_EQ(SpecialDoor(k44, k56), DoorStatus::Opened);
             EXPECT_EQ(GameData::GetInventory().ItemCount(LevelObjectType::Bomb), *bombs - 1);
         }},
        {"in 55", [] { ExpectArrival(55, {6, 3}, {-1, 0}); }},
        {"boss 3 beaten", [] { EXPECT_TRUE(Solved(55)) << "stored as solved"; }},
        {"heart from 55", [maxHealth] { EXPECT_EQ(StoredPlayer().MaxHealth, *maxHealth + 1); }},
        {"back in 44 from below", [] { ExpectArrival(44, k44, {0, 1}); }},
        {"teleported to 91", [] { ExpectArrival(91, {6, 0}, {0, 0}); }},
        {"in 93", [] { ExpectArrival(93, {8, 0}, {1, 0}); }},
        {"healed at 93", ExpectHealed},
        {"in 81",
         [keys, bombs, maxHealth] {
             ExpectArrival(81, {8, 1}, {0, 1});
             // One copy of the record, so the four checks below describe the same moment.
             const PlayerData player = StoredPlayer();
             // The heal at 93 was seen on the live player; the room change into 81 has since
             // written it to the record, so it can be checked there.
             EXPECT_EQ(player.Health, player.MaxHealth) << "healed at 93";
             EXPECT_EQ(player.MaxHealth, *maxHealth + 1);
             EXPECT_EQ(player.PistolType, 2);
             EXPECT_EQ(player.SwordType, 1);
             // One key from 63 and one from 25, with none spent on the way.
             EXPECT_EQ(SilverKeys(), *keys + 2);
             EXPECT_EQ(GameData::GetInventory().ItemCount(LevelObjectType::Bomb), *bombs - 1);
             // A failed room doesn't end the loop, and its number is printed with the failure.
             for (int room : {63, 61, 25, 26, 42, 41, 55}) EXPECT_TRUE(Solved(room)) << room;
         }},
    };
    return segment;
}

}  // namespace playthrough
