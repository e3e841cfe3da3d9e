// The boss's bar at the top of the screen: shown while boss room 78 is fought, following the boss's
// health, gone once the boss is dead; never shown in a room without a boss.
#include <gtest/gtest.h>

#include "game/combat/DamageableObject.h"
#include "game/combat/StatusBar.h"
#include "game/ui/BossHealthBar.h"
#include "tests/game/rooms/RoomFixture.h"

namespace {
class BossHealthBarTest : public RoomTest {
protected:
    bool UseRealLevels() const override { return true; }
};
}  // namespace

TEST_F(BossHealthBarTest, ShownWhileTheBossOfRoom78FightsAndFollowingItsHealth) {
    EnterRoom({5, 1}, {0, 1});
    ASSERT_NE(BuildGameScene(), nullptr);
    Engine::RunFrames(3);
    auto* bar = FindObjectOfType<BossHealthBar>();
    ASSERT_NE(bar, nullptr);
    DamageableObject* boss = bar->Boss();
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->gameObject()->tag, "Enemy");
    GameObject* panel = bar->transform()->Find("Panel")->gameObject();
    EXPECT_TRUE(panel->activeSelf());
    auto* fill = panel->GetComponentInChildren<StatusBar>();
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(fill->shownRatio(), 1.0f);
    int max = boss->GetMaxHealth();
    boss->SetDamage(max / 2);
    Engine::RunFrames(1);
    EXPECT_NEAR(fill->shownRatio(), boss->GetHealth() / static_cast<float>(max), 1e-4f);
    boss->SetDamage(max);
    Engine::RunFrames(2);
    EXPECT_FALSE(panel->activeSelf());

    EnterRoom({3, 0});
    ASSERT_NE(BuildGameScene(), nullptr);
    Engine::RunFrames(20);
    bar = FindObjectOfType<BossHealthBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->transform()->Find("Panel")->gameObject()->activeSelf()) << "room 88 has no boss";
}
