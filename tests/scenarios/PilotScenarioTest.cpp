// The pilot commands of play scripts, played in real rooms through the HUD: walking round what stands in
// the way, out through an open door into the next room, refusing a closed door or a cell that cannot be
// stood on (the script line in the message), and a fight won with the sword alone.
#include "engine/app/TestHarness.h"
#include "engine/input/Input.h"
#include "engine/store/SettingsStore.h"
#include "game/combat/DamageableObject.h"
#include "game/combat/PlayerController.h"
#include "game/items/Drop.h"
#include "game/persistence/GameData.h"
#include "game/persistence/Inventory.h"
#include "game/persistence/LevelLoader.h"
#include "game/persistence/WorldData.h"
#include "game/rooms/LevelBuilderBase.h"
#include "game/rooms/RoomController.h"
#include "tests/scenarios/ScenarioSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Arrival {
    Vector2Int place;
    Vector2Int transition;  // the move that brought the player in
    int sword = 1, pistol = 0, health = 10;
    int bombs = 0;
    uint64_t seed = 1234;  // the harness's own
};

class PilotScenario : public scenario::FreshStart {
protected:
    std::unique_ptr<TestHarness> h;

    void Start(const Arrival& a) {
        TestHarness::Options options;
        options.seed = a.seed;
        h = std::make_unique<TestHarness>(options);
        ASSERT_TRUE(h->started());
        SettingsStore::SetInt("room-x", a.place.x);
        SettingsStore::SetInt("room-y", a.place.y);
        SettingsStore::SetInt("room-transition-x", a.transition.x);
        SettingsStore::SetInt("room-transition-y", a.transition.y);
        PlayerData player;
        player.Health = player.MaxHealth = a.health;
        player.SwordType = a.sword;
        player.PistolType = a.pistol;
        player.BombsType = a.bombs > 0 ? 1 : 0;
        GameData::SavePlayer(player);
        Inventory inventory = GameData::GetInventory();
        inventory.SetItemsCount(LevelObjectType::Bomb, a.bombs);
        GameData::SaveInventory(inventory);
        ASSERT_TRUE(h->LoadScene("GameScene"));
        h->StepSeconds(0.5f);
    }
    void TearDown() override {
        h.reset();
        FreshStart::TearDown();
    }

    // The error lines so far, for failure messages.
    std::string Errors() const {
        std::string text;
        for (const LogCapture::Line& line : h->log().Lines())
            if (line.level == LogLevel::Error) text += line.text + "\n";
        return text;
    }
    static Vector2 PlayerAt() {
        Vector3 p = GameObject::FindWithTag("Player")->transform()->position();
        return {p.x, p.z};
    }
    // The centre of a cell of the current room, in world X and Z.
    static Vector2 CellCentre(int room, Vector2Int cell) {
        auto level = LevelLoader::Load(room);
        EXPECT_TRUE(level.has_value());
        Vector2 origin = level ? LevelBuilderBase::StartPositionOf(*level) : Vector2{0, 0};
        return origin + Vector2(static_cast<float>(cell.x), static_cast<float>(cell.y));
    }
};

// 76 has four open doors and no enemies; the terminal stands in the middle of the way up from the down
// door, low blocks on both sides of it.
TEST_F(PilotScenario, GotoWalksRoundWhatStandsInTheWay) {
    Start({{3, 1}, {0, 1}});
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), 76);
    ASSERT_TRUE(h->RunScript("goto 5 5\n", 15 * 60)) << Errors();
    EXPECT_LT(glm::length(PlayerAt() - CellCentre(76, {5, 5})), 0.31f);
    ASSERT_TRUE(h->RunScript("goto 1 3 within 0.1\ngoto 9 1\n", 20 * 60)) << Errors();
    EXPECT_LT(glm::length(PlayerAt() - CellCentre(76, {9, 1})), 0.31f);
    h->StepFrame();
    for (const Touch& t : Input::touches()) EXPECT_EQ(t.phase, TouchPhase::Ended) << "the stick is let go at the end";
    EXPECT_FALSE(h->log().Contains("[error]")) << "goto reached each cell without a failed line";
}

TEST_F(PilotScenario, ExitGoesThroughAnOpenDoorIntoTheNextRoom) {
    Start({{3, 1}, {0, 1}});
    ASSERT_TRUE(h->RunScript("exit up\nexpect room 64\n", 20 * 60)) << Errors();
    scenario::ExpectArrival(64, {3, 2}, {0, 1});
    // Clear of the doorway, inside the new room.
    Vector2 at = PlayerAt() - CellCentre(64, {0, 0});
    EXPECT_GE(std::lround(at.y), 1);
    ASSERT_TRUE(h->RunScript("exit down\nexpect room 76\n", 20 * 60)) << Errors();
    EXPECT_EQ(GameData::GetCurrentRoomNumber(), 76);
}

TEST_F(PilotScenario, FaceTurnsThePlayerOnItsCell) {
    Start({{3, 1}, {0, 1}});
    ASSERT_TRUE(h->RunScript("goto 5 1\n", 10 * 60)) << Errors();
    const Vector2 at = PlayerAt();
    const std::pair<const char*, Vector2> turns[] = {{"left", {-1, 0}}, {"up", {0, 1}}, {"right", {1, 0}}, {"down", {0, -1}}};
    for (const auto& [word, facing] : turns) {
        SCOPED_TRACE(word);
        ASSERT_TRUE(h->RunScript(std::string("face ") + word + "\n", 60)) << Errors();
        auto* player = FindObjectOfType<PlayerController>();
        ASSERT_NE(player, nullptr);
        Vector3 forward = player->Body()->forward();
        EXPECT_NEAR(forward.x, facing.x, 0.01f);
        EXPECT_NEAR(forward.z, facing.y, 0.01f);
        EXPECT_LT(glm::length(PlayerAt() - at), 0.3f) << "still on its cell";
    }
}

// What a pilot command cannot do stops the script with the line that asked for it.
TEST_F(PilotScenario, WhatCannotBeDoneFailsWithItsLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"wait 1 frames\ngoto 4 2\n", "test script:2: cell (4, 2) of room 76 cannot be walked on (LowBlock)"},
        {"goto 20 3\n", "test script:1: cell (20, 3) of room 76 is outside the room (11 × 7)"},
        {"expect room 88\n", "test script:1: the player is in room 76, not in room 88"},
    };
    Start({{3, 1}, {0, 1}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_FALSE(h->RunScript(c.script, 600));
        EXPECT_TRUE(h->log().Contains(c.message));
    }
}

TEST_F(PilotScenario, AClosedDoorFailsAtItsTimeout) {
    // The start room's doors stay shut until the sword hits its button.
    Start({{3, 0}, {0, 0}});
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), 88);
    EXPECT_FALSE(h->RunScript("log going\nexit left timeout 1\n", 600));
    EXPECT_TRUE(h->log().Contains("test script:2: the left door of room 88 stayed closed for 1 s"));
    EXPECT_EQ(GameData::GetCurrentRoomNumber(), 88);
}

// 89 is the first fight: three melee robots and a sword, no pistol yet.
TEST_F(PilotScenario, FightWinsTheFirstRoomWithTheSword) {
    Start({{4, 0}, {1, 0}});
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), 89);
    ASSERT_EQ(RoomController::FindEnemies().size(), 3u);
    ASSERT_TRUE(h->RunScript("fight timeout 90\n", 95 * 60)) << Errors();
    EXPECT_TRUE(RoomController::FindEnemies().empty());
    h->StepSeconds(1);
    EXPECT_TRUE(WorldData::GetWorld().IsRoomActivated(89));
}

// Fights with the pistol where rounding the nearest enemy is not enough: 84's two saws and two robots
// close in together; in 90 the robot stands behind the chest at (2, 1), out of the pistol's line.
TEST_F(PilotScenario, FightKeepsClearOfACrowdAndShootsOnlyWhereALineIsOpen) {
    const std::pair<int, Arrival> rooms[] = {{84, {{11, 1}, {0, 1}, 1, 1, 11}}, {90, {{5, 0}, {1, 0}, 1, 2, 11, 0, 2}}};
    for (const auto& [room, arrival] : rooms) {
        SCOPED_TRACE(room);
        Start(arrival);
        ASSERT_EQ(GameData::GetCurrentRoomNumber(), room);
        EXPECT_TRUE(h->RunScript("fight\n", 125 * 60)) << Errors();
        EXPECT_TRUE(RoomController::FindEnemies().empty());
        h.reset();
        GameData::ClearStaticState();
    }
}

// Boss 7 in 22 takes 3.5 s flights, shooting every half second. The player cannot shoot it up there and
// has nothing to walk round: it keeps rounding, never walking in under the boss to wait for a line.
TEST_F(PilotScenario, FightKeepsRoundingAnEnemyInAFlight) {
    Start({{9, 6}, {1, 0}, 3, 3, 14});
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), 22);
    ASSERT_TRUE(h->app().PlayScript("fight timeout 90\n"));
    float flying = 0, under = 0;
    for (int frame = 0; frame < 95 * 60 && !h->app().script()->finished(); ++frame) {
        h->StepFrame();
        std::vector<GameObject*> bosses = RoomController::FindEnemies();
        GameObject* player = GameObject::FindWithTag("Player");
        if (bosses.empty() || !player) continue;
        const Vector3 boss = bosses.front()->transform()->position();
        if (boss.y < 0.7f) continue;  // on the floor, where the pistol reaches it
        flying += Time::deltaTime();
        if (glm::length(Vector2(boss.x, boss.z) - PlayerAt()) < 2.5f) under += Time::deltaTime();
    }
    EXPECT_TRUE(h->app().script()->finished() && !h->app().script()->failed()) << Errors();
    EXPECT_GT(flying, 3.0f) << "the fight saw at least one of the boss's flights";
    EXPECT_LT(under, 0.1f * flying) << "seconds under the boss in its flights, of " << flying;
}

// 93's heal station, walked up to from each side: use waits for a steady button and sees the use taken.
TEST_F(PilotScenario, UseIsTakenByTheObjectInReach) {
    Start({{8, 0}, {1, 0}, 1, 0, 10});
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), 93);
    auto* health = GameObject::FindWithTag("Player")->GetComponent<DamageableObject>();
    for (const char* side : {"5 2.4", "4.4 3", "5.6 3", "5 3.6"}) {
        SCOPED_TRACE(side);
        health->SetDamage(4);
        ASSERT_TRUE(h->RunScript(std::string("goto ") + side + "\nuse\nwait 0.5 seconds\n", 20 * 60)) << Errors();
        EXPECT_EQ(health->GetHealth(), 10.0f) << "healed";
        ASSERT_TRUE(h->RunScript("goto 1 1\n", 20 * 60)) << Errors();  // out of its reach again
    }
}

// 94's ball puzzle by two aimed shots: from the left the ball rolls to the block at (9, 2), from below
// it rolls up onto the button.
TEST_F(PilotScenario, ShootAimsAtACell) {
    Start({{9, 0}, {1, 0}, 1, 1});
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), 94);
    ASSERT_TRUE(h->RunScript("goto 0 2\nshoot 1 2\nwait 3 seconds\ngoto 8 1\nshoot 8 2\nwait 2 seconds\n", 30 * 60)) << Errors();
    EXPECT_TRUE(WorldData::GetWorld().IsRoomActivated(94)) << "the ball lies on the button";
}

// 50's right wall is cracked: one bomb thrown at it opens the way to 51.
TEST_F(PilotScenario, BombThrowsTowardsACell) {
    Start({{1, 3}, {0, 1}, 1, 1, 10, 3});
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), 50);
    ASSERT_TRUE(h->RunScript("goto 8 3\nbomb 11 3\nwait 3 seconds\nexit right\n", 30 * 60)) << Errors();
    EXPECT_EQ(GameData::GetCurrentRoomNumber(), 51);
    EXPECT_EQ(GameData::GetInventory().ItemCount(LevelObjectType::Bomb), 2);
}

// 96's two turrets shot down from a distance leave their gears where they stood; collect walks over
// each.
TEST_F(PilotScenario, CollectWalksOverTheDrops) {
    Start({{11, 0}, {1, 0}, 1, 1, 11, 0, 2});  // a seed whose turrets both drop gears
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), 96);
    const int parts = GameData::GetData(DataKey::Coins);
    ASSERT_TRUE(h->RunScript("fight\nwait 1 seconds\n", 125 * 60)) << Errors();
    const size_t lying = FindObjectsOfType<Drop>().size();
    ASSERT_GT(lying, 0u) << "the turrets dropped something";
    ASSERT_TRUE(h->RunScript("collect\n", 25 * 60)) << Errors();
    EXPECT_TRUE(FindObjectsOfType<Drop>().empty());
    EXPECT_GT(GameData::GetData(DataKey::Coins), parts);
}

}  // namespace
