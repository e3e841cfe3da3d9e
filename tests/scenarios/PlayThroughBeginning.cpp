// The play-through's first segment: a new game from the main menu and its story (NewGame.script), the
// sword and the start room's doors (FirstRoom.script), room 89 won and the start room's neighbours
// (Neighbours.script), the pistol, the first bombs, the ball of 94 and the way up into 84
// (PlayThrough<N>.script).
#include "tests/scenarios/PlayThrough.h"

#include "game/combat/DamageableObject.h"
#include "game/combat/PlayerController.h"
#include "game/persistence/GameData.h"
#include "game/persistence/Inventory.h"
#include "game/persistence/WorldData.h"
#include "tests/scenarios/ScenarioSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace playthrough {

using scenario::ExpectArrival;
using scenario::Shown;

// The new game, the start room and its neighbours, the first bombs, the ball of 94 and the way to 84.
Segment Beginning() {
    Segment segment;
    segment.name = "the beginning";
    segment.scripts = {"NewGame.script",     "FirstRoom.script",    "Neighbours.script",   "PlayThrough1.script",
                       "PlayThrough2.script", "PlayThrough3.script", "PlayThrough4.script", "PuzzleRoom94.script",
                       "PlayThrough5.script", "PlayThrough6.script"};
    // What the fights dropped on the way before 85 (drops vary with the enemies' rules).
    auto partsBefore85 = std::make_shared<int>(0);
    segment.milestones = {
        {"story page 1", [] {}},
        {"last story page", [] {}},
        {"NewGame.script", [] { EXPECT_EQ(GameData::GetCurrentRoomNumber(), 88); }},
        {"swung at the button", [] {}},
        {"FirstRoom.script",
         [] {
             EXPECT_EQ(StoredPlayer().SwordType, 1);
             EXPECT_TRUE(GameData::LoadOrCreateWorld().IsRoomActivated(88)) << "the door opener solved the start room";
             ExpectArrival(89, {4, 0}, {1, 0});
         }},
        {"room 89 won", [] { EXPECT_TRUE(GameData::LoadOrCreateWorld().IsRoomActivated(89)); }},
        {"back in 88 from 89", [] { ExpectArrival(88, {3, 0}, {-1, 0}); }},
        {"in 76", [] { ExpectArrival(76, {3, 1}, {0, 1}); }},
        {"back in 88 from 76", [] { ExpectArrival(88, {3, 0}, {0, -1}); }},
        {"in 87", [] { ExpectArrival(87, {2, 0}, {-1, 0}); }},
        {"back in 88 from 87", [] { ExpectArrival(88, {3, 0}, {1, 0}); }},
        {"in 89 again", [] { ExpectArrival(89, {4, 0}, {1, 0}); }},
        {"pistol taken",
         [] {
             EXPECT_EQ(StoredPlayer().PistolType, 1);
             EXPECT_EQ(StoredPlayer().SwordType, 1);
         }},
        {"at the bomb shop of 86",
         [partsBefore85] {
             ExpectArrival(86, {1, 0}, {-1, 0});
             *partsBefore85 = StoredParts();
             EXPECT_LT(*partsBefore85, 15) << "the first bombs wait for 85's chest";
         }},
        {"in 85", [] { ExpectArrival(85, {0, 0}, {-1, 0}); }},
        {"50 parts from 85", [partsBefore85] { EXPECT_EQ(StoredParts(), *partsBefore85 + 50); }},
        {"bombs bought in 86",
         [partsBefore85] {
             ExpectArrival(86, {1, 0}, {1, 0});
             EXPECT_EQ(StoredParts(), *partsBefore85 + 35) << "the first fill costs 15";
             EXPECT_EQ(GameData::GetInventory().ItemCount(LevelObjectType::Bomb), 10);
             EXPECT_EQ(StoredPlayer().BombsType, 1);
         }},
        {"in 90", [] { ExpectArrival(90, {5, 0}, {1, 0}); }},
        {"room 90 fought",
         [partsBefore85] {
             EXPECT_EQ(GameData::GetCurrentRoomNumber(), 90);
             EXPECT_GT(StoredPlayer().Health, 0);
             EXPECT_GE(StoredParts(), *partsBefore85 + 35) << "drops only add";
         }},
        {"healed at 93",
         [] {
             ExpectArrival(93, {8, 0}, {1, 0});
             // The station heals the live player; the record follows at the next room change.
             auto* player = FindObjectOfType<PlayerController>();
             ASSERT_NE(player, nullptr);
             const auto* health = player->GetComponent<DamageableObject>();
             EXPECT_EQ(health->GetHealth(), static_cast<float>(health->GetMaxHealth()));
         }},
        {"at the main menu from 94",
         [] {
             EXPECT_EQ(SceneManager::GetActiveScene()->name(), "MainMenuScene");
             EXPECT_TRUE(Shown("ContinueButton"));
         }},
        {"in 94 again",
         [] {
             EXPECT_EQ(SceneManager::GetActiveScene()->name(), "GameScene");
             ExpectArrival(94, {9, 0}, {1, 0});
             EXPECT_EQ(StoredPlayer().Health, StoredPlayer().MaxHealth) << "healed at 93";
             EXPECT_EQ(GameData::GetInventory().ItemCount(LevelObjectType::Bomb), 10) << "kept across the menu";
         }},
        {"beside the ball", [] {}},
        {"ball against the block", [] {}},
        {"below the ball", [] {}},
        {"solved", [] { EXPECT_TRUE(GameData::LoadOrCreateWorld().IsRoomActivated(94)) << "stored as solved"; }},
        {"in 95", [] { ExpectArrival(95, {10, 0}, {1, 0}); }},
        {"room 95 won", [] { EXPECT_TRUE(GameData::LoadOrCreateWorld().IsRoomActivated(95)) << "stored as solved"; }},
        {"heart from 95", [] { EXPECT_EQ(StoredPlayer().MaxHealth, 11) << "one heart more"; }},
        {"in 96", [] { ExpectArrival(96, {11, 0}, {1, 0}); }},
        {"in 84", [] { ExpectArrival(84, {11, 1}, {0, 1}); }},
    };

    return segment;
}

}  // namespace playthrough
