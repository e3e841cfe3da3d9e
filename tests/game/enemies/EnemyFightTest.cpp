// The fight of room 89 as its three melee robots play it: they close in on a player who stands still
// and never stand inside its model or in each other; a hit flashes the robot, a kill leaves a burst and
// the robot's drop.
#include <gtest/gtest.h>

#include <cmath>

#include "game/combat/DamageableObject.h"
#include "game/combat/HitFlash.h"
#include "game/items/DropAbility.h"
#include "tests/game/rooms/RoomFixture.h"

namespace {

class EnemyFightTest : public RoomTest {
protected:
    bool UseRealLevels() const override { return true; }
};

float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

int CountNamed(const std::string& name) {
    int n = 0;
    ForEachSceneObject([&](GameObject& go) {
        if (go.name == name && !go.IsDestroyPending()) ++n;
    });
    return n;
}

}  // namespace

TEST_F(EnemyFightTest, RobotsOfRoom89NeverStandInThePlayerAndAKillLeavesABurstAndItsDrop) {
    EnterRoom({4, 0}, {1, 0});
    ASSERT_NE(BuildGameScene(), nullptr);
    GameObject* player = GameObject::Find("Player");
    ASSERT_NE(player, nullptr);
    player->GetComponent<DamageableObject>()->Setup(1000, 1000);  // it stands through the whole fight
    std::vector<Ref<GameObject>> robots;
    for (GameObject* e : GameObject::FindGameObjectsWithTag("Enemy")) robots.emplace_back(e);
    ASSERT_EQ(robots.size(), 3u);

    // The player's capsule (0.28) and a robot's box (0.3 across its half) side by side, less a hair for the rounding of the shapes.
    constexpr float kApart = 0.28f + 0.27f - 0.02f;
    float closest = 99;
    for (int frame = 0; frame < 360; ++frame) {
        Engine::Step(1.0f / 60.0f);
        Vector3 p = player->transform()->position();
        for (size_t i = 0; i < robots.size(); ++i) {
            Vector3 a = robots[i]->transform()->position();
            closest = std::min(closest, Flat(a, p));
            ASSERT_GE(Flat(a, p), kApart) << "robot " << i << " inside the player at frame " << frame;
            for (size_t j = i + 1; j < robots.size(); ++j)
                ASSERT_GE(Flat(a, robots[j]->transform()->position()), 0.5f) << "robots " << i << " and " << j;
        }
    }
    EXPECT_LT(closest, 1.2f) << "the robots came up to the player";

    GameObject* robot = robots[0].get();
    auto* health = robot->GetComponent<DamageableObject>();
    auto* flash = robot->GetComponent<HitFlash>();
    ASSERT_TRUE(health && flash);
    health->SetDamage(1);
    EXPECT_TRUE(flash->IsFlashing());
    Engine::RunSeconds(HitFlash::kFlashSeconds + 0.05f);
    EXPECT_FALSE(flash->IsFlashing());

    // A sure drop, so the test does not hang on the table's chances.
    auto* drops = robot->GetComponent<DropAbility>();
    ASSERT_NE(drops, nullptr);
    ASSERT_FALSE(drops->items().empty());
    drops->items().resize(1);
    drops->items()[0].Chance = 1;
    int gears = CountNamed("Gear");
    health->SetDamage(100);
    Engine::Step(1.0f / 60.0f);
    EXPECT_FALSE(robots[0]);
    EXPECT_EQ(CountNamed("EnemyBurst"), 1);
    EXPECT_EQ(CountNamed("Gear"), gears + 2);
    Engine::RunSeconds(0.5f);
    EXPECT_EQ(CountNamed("EnemyBurst"), 0) << "the burst is short";
}
