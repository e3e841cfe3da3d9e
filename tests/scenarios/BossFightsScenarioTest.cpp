// Every boss room fought as a player fights it, through the on-screen controls: the store holds what the
// route of docs/world.md gives by then (sword, pistol, hearts), the player comes in through the down
// door, and the play script's "fight" keeps moving round the boss, stops for a moment to shoot the
// pistol at it and moves on. That wins each fight: hits flash the boss, it dies in a burst and leaves its
// gears, the doors open with their sound, the room is stored as solved and the hatch prize rises. The same start with the player standing still loses.
#include "engine/app/TestHarness.h"
#include "engine/store/SettingsStore.h"
#include "game/app/SoundController.h"
#include "game/combat/DamageableObject.h"
#include "game/combat/HitFlash.h"
#include "game/items/DropAbility.h"
#include "game/items/ActivatableFloorController.h"
#include "game/items/ChestUsableObjectController.h"
#include "game/persistence/GameData.h"
#include "game/persistence/WorldData.h"
#include "game/rooms/DoorController.h"
#include "game/rooms/RoomController.h"
#include "tests/scenarios/ScenarioSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct BossRoom {
    int room;
    Vector2Int place;
    int sword, pistol, maxHealth;  // what the route gives by then
    bool hatch;                    // a prize rises from a hatch when the boss dies
    Vector2Int keyDoorFrom{-1, -1};  // the place whose silver door into the room was opened
};

// In route order (docs/world.md, "Bosses").
const BossRoom kBossRooms[] = {
    {78, {5, 1}, 1, 1, 10, true},  {73, {0, 1}, 1, 1, 11, true},  {55, {6, 3}, 1, 2, 12, true},
    {69, {8, 2}, 1, 2, 13, true, {8, 1}},  {17, {4, 6}, 3, 2, 13, true},  {20, {7, 6}, 3, 3, 14, true},
    {22, {9, 6}, 3, 3, 15, true},  {103, {11, 10}, 3, 3, 20, false},
};

void SeedStore(const BossRoom& b) {
    // Coming into the room through its down door, moving up.
    SettingsStore::SetInt("room-x", b.place.x);
    SettingsStore::SetInt("room-y", b.place.y);
    SettingsStore::SetInt("room-transition-x", 0);
    SettingsStore::SetInt("room-transition-y", 1);
    PlayerData player;
    player.Health = player.MaxHealth = b.maxHealth;
    player.SwordType = b.sword;
    player.PistolType = b.pistol;
    GameData::SavePlayer(player);
    if (b.keyDoorFrom.x >= 0) {
        WorldData& world = WorldData::GetWorld();
        world.UnlockDoor(b.keyDoorFrom, b.place);
        world.Save();
    }
}

int CountNamed(const std::string& name) {
    int n = 0;
    ForEachSceneObject([&](GameObject& go) {
        if (go.name == name && !go.IsDestroyPending()) ++n;
    });
    return n;
}

GameObject* Boss() {
    auto enemies = RoomController::FindEnemies();
    return enemies.empty() ? nullptr : enemies.front();
}

DamageableObject* PlayerHealth() {
    GameObject* player = GameObject::Find("Player");
    return player ? player->GetComponent<DamageableObject>() : nullptr;
}

bool PlayerDead() {
    DamageableObject* health = PlayerHealth();
    return SceneManager::GetActiveScene()->name() != "GameScene" || !health || health->IsDead();
}

bool DoorsLocked() {
    for (DoorController* door : FindObjectsOfType<DoorController>())
        if (door->DoorStatus == DoorStatus::EnemiesLocked) return true;
    return false;
}

class BossFightsScenario : public scenario::FreshStart, public ::testing::WithParamInterface<BossRoom> {
protected:
    std::unique_ptr<TestHarness> h;

    void SetUp() override {
        FreshStart::SetUp();
        h = std::make_unique<TestHarness>();
        ASSERT_TRUE(h->started());
        SeedStore(GetParam());
        ASSERT_TRUE(h->LoadScene("GameScene"));
        h->StepSeconds(0.5f);
        ASSERT_EQ(GameData::GetCurrentRoomNumber(), GetParam().room);
        ASSERT_NE(Boss(), nullptr);
        ASSERT_TRUE(DoorsLocked()) << "the boss locks the room";
        // Into the room, clear of the doorway.
        ASSERT_TRUE(h->HoldJoystick("MoveJoystick", {0, 1}));
        h->StepSeconds(0.6f);
        ASSERT_TRUE(h->ReleaseJoystick("MoveJoystick"));
    }
    void TearDown() override {
        h.reset();
        FreshStart::TearDown();
    }
};

TEST_P(BossFightsScenario, AMovingShooterWinsAndTheRoomOpens) {
    const BossRoom& b = GetParam();
    ChestUsableObjectController* prize = b.hatch ? FindObjectOfType<ChestUsableObjectController>() : nullptr;
    if (b.hatch) {
        ASSERT_NE(prize, nullptr);
        ASSERT_NE(FindObjectOfType<ActivatableFloorController>(), nullptr) << "the prize waits under its hatch";
    }
    float prizeHeight = prize ? prize->transform()->position().y : 0;
    GameObject* boss = Boss();
    DropAbility* drops = boss->GetComponent<DropAbility>();
    ASSERT_TRUE(drops && drops->items().size() == 1) << "a boss drops one sure row";
    EXPECT_EQ(drops->items()[0].Prefab.path(), "templates/drops/Gear");
    EXPECT_GE(drops->items()[0].Chance, 1.0f);
    const int dropped = drops->items()[0].Count;
    EXPECT_GE(dropped, 8) << "more than any enemy";
    const HitFlash* flash = boss->GetComponent<HitFlash>();
    ASSERT_NE(flash, nullptr);
    boss->GetComponent<DamageableObject>()->SetDamage(1);
    EXPECT_TRUE(flash->IsFlashing()) << "a hit flashes the boss";
    const int gearsBefore = CountNamed("Gear");

    SoundController* sound = SoundController::GetInstance();
    ASSERT_NE(sound, nullptr);
    const int doorSounds = sound->PlayedCount("sounds/effects/DoorOpen");
    // The script's pilot fights as a steady player does: round the boss, a stop now and then to shoot.
    const bool won = h->RunScript("fight timeout 120\n", 121 * 60);
    ASSERT_FALSE(PlayerDead()) << "room " << b.room << ": the boss won with "
                               << (Boss() ? Boss()->GetComponent<DamageableObject>()->GetHealth() : 0) << " health left";
    ASSERT_EQ(Boss(), nullptr) << "room " << b.room << ": time ran out";
    EXPECT_TRUE(won);
    // The fight ends the frame after the boss's death.
    EXPECT_EQ(CountNamed("BossBurst"), 1) << "the boss goes in a burst";
    EXPECT_EQ(CountNamed("Gear") - gearsBefore, dropped) << "the boss leaves its gears";
    h->StepSeconds(2);
    EXPECT_EQ(sound->PlayedCount("sounds/effects/DoorOpen"), doorSounds + 1) << "the doors open with their sound";
    EXPECT_FALSE(DoorsLocked());
    EXPECT_TRUE(WorldData::GetWorld().IsRoomActivated(b.room)) << "stored as solved";
    auto stored = Json::Read<WorldData>(SettingsStore::GetString("world-data"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->IsRoomActivated(b.room)) << "in the store itself";
    if (b.hatch) {
        EXPECT_EQ(FindObjectOfType<ActivatableFloorController>(), nullptr) << "the hatch opened";
        EXPECT_GT(prize->transform()->position().y, prizeHeight + 0.2f) << "the prize rose";
    }
}

TEST_P(BossFightsScenario, StandingStillLoses) {
    ASSERT_FALSE(PlayerDead()) << SceneManager::GetActiveScene()->name() << " " << PlayerHealth();
    for (float t = 0; t < 90 && !PlayerDead(); t += 0.5f) h->StepSeconds(0.5f);
    EXPECT_TRUE(PlayerDead()) << "room " << GetParam().room << ": the boss never got the player";
    EXPECT_FALSE(WorldData::GetWorld().IsRoomActivated(GetParam().room));
}

INSTANTIATE_TEST_SUITE_P(EveryBoss, BossFightsScenario, ::testing::ValuesIn(kBossRooms),
                         [](const ::testing::TestParamInfo<BossRoom>& tested) { return "Room" + std::to_string(tested.param.room); });

}  // namespace
