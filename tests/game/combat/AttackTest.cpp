/*
 * Builds attackers from short template texts, fires them, and checks the projectiles, timers and
 * reload bar that result. A test makes the object, steps the engine once so that its components
 * start, calls Attack, and then either looks at the bullets at once or runs time forward to a
 * chosen moment. Most of the numbers come from putting those moments just before or after an
 * expected change. The controller test works one level higher, letting a parent object choose
 * which child ability fires next.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

#include "CombatFixture.h"
#include "game/combat/ArtilleryBulletController.h"
#include "game/combat/AttackAbility.h"
#include "game/combat/AttackController.h"
#include "game/combat/StatusBar.h"

namespace {
// Controllers of derived types are found too: the lobbed-shot test casts the first entry to
// ArtilleryBulletController.
std::vector<BulletController*> Bullets() {
    std::vector<BulletController*> out;
    for (BulletController* b : FindObjectsOfType<BulletController>()) out.push_back(b);
    return out;
}

// An attacker with one ability whose fields come from the text.
std::string Attacker(const std::string& tag, const std::string& abilityFields) {
    // The fields are pasted in unchanged after the type and a comma, so they must be complete JSON
    // members without a trailing comma. An empty string would leave that comma dangling and the
    // text would not be valid JSON.
    return R"({"name": "Attacker", "tag": ")" + tag + R"(", "components": [{"type": "AttackAbility", )" + abilityFields + "}]}";
}
}  // namespace

TEST_F(CombatTest, FanOfFiveAroundTheTargetCarriesTagAndRange) {
    GameObject* target = GameObject::Create("Target");
    // Straight ahead along z, so the middle bullet has angle 0 and the others lie evenly to both
    // sides.
    target->transform()->SetPosition({0, 0, 5});
    GameObject* go = Make(Attacker("Enemy", R"("_attackType": 8, "_range": 7, "_maximumPrefireDelay": 0,
        "_bulletPrefab": "templates/projectiles/EnemyBullet")"));
    auto* ability = go->GetComponent<AttackAbility>();
    // The ability needs one step to start; with no prefire delay it is ready right after.
    StepFixed();
    ASSERT_TRUE(ability->IsReady());
    ability->Attack(target->transform());

    auto bullets = Bullets();
    ASSERT_EQ(bullets.size(), 5u) << "five, not three";
    std::vector<float> signedAngles;
    for (BulletController* b : bullets) {
        EXPECT_EQ(b->FriendlyTag, "Enemy");
        EXPECT_EQ(b->MaxDistance, 7);
        EXPECT_NEAR(b->transform()->position().y, 0.5f, 1e-5f) << "no attack point: half a unit above the attacker";
        Vector3 v = b->moveVector();
        EXPECT_NEAR(VectorMath::Magnitude(v), 1, 1e-5f);
        EXPECT_NEAR(v.y, 0, 1e-5f) << "the fan stays level";
        // The angle from the z axis in radians, positive towards x. A level unit vector at 1.2 is
        // about (0.93, 0, 0.36).
        signedAngles.push_back(std::atan2(v.x, v.z));
    }
    // Sorting makes the comparison independent of the order in which the bullets are found.
    std::sort(signedAngles.begin(), signedAngles.end());
    const float expected[] = {-1.2f, -0.6f, 0, 0.6f, 1.2f};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(signedAngles[i], expected[i], 1e-4f);
}

TEST_F(CombatTest, BombThrowGivesTheFixedUpwardImpulse) {
    GameObject* go = Make(Attacker("Player", R"("_attackType": 9, "_range": 100, "_maximumPrefireDelay": 0,
        "_bulletPrefab": "templates/projectiles/Bomb")"));
    auto* ability = go->GetComponent<AttackAbility>();
    StepFixed();
    // With no target the second argument gives the direction. (3, 0, 4) has length 5, so its unit
    // vector is (0.6, 0, 0.8); at strength 4 that makes the 2.4 and 3.2 expected below.
    ability->Attack(nullptr, {3, 0, 4});
    auto bullets = Bullets();
    ASSERT_EQ(bullets.size(), 1u);
    auto* body = bullets[0]->GetComponent<Rigidbody>();
    // Only with mass 1 does the impulse equal the change in velocity, which the numbers below rely
    // on.
    ASSERT_NEAR(body->mass(), 1, 1e-6f);
    // Drag would take a little off the velocity during the step and blur the comparison.
    body->SetDrag(0);
    StepFixed();  // the impulse lands with the next step
    Vector3 v = body->velocity();
    EXPECT_NEAR(v.x, 2.4f, 1e-3f);
    EXPECT_NEAR(v.z, 3.2f, 1e-3f);
    // The same step that applies the impulse also applies gravity once, so the upward 4 has
    // already changed by one step's worth.
    EXPECT_NEAR(v.y, 4 + Physics::gravity().y * Time::kFixedDeltaTime, 1e-3f);
    EXPECT_GT(VectorMath::Magnitude(body->angularVelocity()), 0) << "a spin in a random direction";
}

TEST_F(CombatTest, FirstShotDelayFallsBetweenItsBounds) {
    struct Case {
        float cooldown, maxPrefire, low, high;
    };
    // The last case has a maximum of 0, which pins the first delay to exactly 0 whatever the
    // cooldown. In the others the delay stays within the maximum of 2, even with a cooldown of 3.
    for (Case c : {Case{1, 2, 1, 1.5f}, Case{0.5f, 2, 0.75f, 1}, Case{3, 2, 1.5f, 2}, Case{1, 0, 0, 0}}) {
        float seenLow = 1e9f, seenHigh = -1e9f;
        // Forty samples per case; the fixture seeds the random generator, so they are the same on
        // every run.
        for (int i = 0; i < 40; ++i) {
            GameObject* go = Make(Attacker("Enemy", "\"_cooldown\": " + std::to_string(c.cooldown) +
                                                        ", \"_maximumPrefireDelay\": " + std::to_string(c.maxPrefire)));
            Engine::Step(0);  // Start, with no time passing
            float first = go->GetComponent<AttackAbility>()->GetCurrentCooldown();
            seenLow = std::min(seenLow, first);
            seenHigh = std::max(seenHigh, first);
            Destroy(go);
        }
        EXPECT_GE(seenLow, c.low) << c.cooldown << " " << c.maxPrefire;
        EXPECT_LE(seenHigh, c.high) << c.cooldown << " " << c.maxPrefire;
        // Skips the case whose bounds are equal. For bounds 1 and 1.5 the samples must spread over
        // more than 0.25.
        if (c.high > c.low) {
            EXPECT_GT(seenHigh - seenLow, (c.high - c.low) * 0.5f) << "spread, not pinned to one end";
        }
    }
}

TEST_F(CombatTest, TwoAttacksWithinTheDelayMakeTwoProjectilesAndRestartTheTimers) {
    GameObject* go = Make(Attacker("Enemy", R"("_cooldown": 1, "_delay": 0.3, "_duration": 0.5, "_canMoveWhileAttacking": false,
        "_maximumPrefireDelay": 0, "_range": 10, "_bulletPrefab": "templates/projectiles/EnemyBullet")"));
    auto* ability = go->GetComponent<AttackAbility>();
    StepFixed();
    // Times from here: the attacks come at 0 and 0.1 s, so with a delay of 0.3 s the projectiles
    // are due at 0.3 and 0.4 s. The checks fall at 0.35 s (one) and 0.45 s (two).
    ability->Attack(nullptr);
    Engine::RunSeconds(0.1f);
    // Attack does not ask whether the ability is ready: this call is carried out although the
    // cooldown is still running, and sets it back to the full second.
    ability->Attack(nullptr);
    EXPECT_FLOAT_EQ(ability->GetCurrentCooldown(), 1);
    EXPECT_FALSE(ability->CanMove());
    EXPECT_TRUE(Bullets().empty()) << "the projectile waits for the delay";
    Engine::RunSeconds(0.25f);
    EXPECT_EQ(Bullets().size(), 1u);
    Engine::RunSeconds(0.1f);
    EXPECT_EQ(Bullets().size(), 2u);
    // Brings the time to 0.65 s, past the end of the second attack's period at 0.1 + 0.5 = 0.6 s.
    Engine::RunSeconds(0.2f);
    EXPECT_TRUE(ability->CanMove()) << "the attacking period ends 0.5 s after the second attack";
}

TEST_F(CombatTest, ControllerCyclesAbilitiesWaitingForTheLastPeriodPlusTheNextCooldown) {
    GameObject* boss = Make(R"({"name": "Boss", "tag": "Enemy",
        "components": [{"type": "AttackController", "_abilities": ["A", "B", "C"]}],
        "children": [
          {"name": "A", "components": [{"type": "AttackAbility", "_cooldown": 1, "_duration": 2, "_maximumPrefireDelay": 0}]},
          {"name": "B", "components": [{"type": "AttackAbility", "_cooldown": 3, "_duration": 0.5, "_maximumPrefireDelay": 0}]},
          {"name": "C", "components": [{"type": "AttackAbility", "_cooldown": 1, "_maximumPrefireDelay": 0}]}]})");
    auto* controller = boss->GetComponent<AttackController>();
    StepFixed();
    std::vector<std::pair<int, double>> fired;
    // The limit of 16 s only stops a controller that gets stuck; the fourth shot is expected after
    // 5 + 1.5 + 1 = 7.5 s.
    for (int frame = 0; frame < 60 * 16 && fired.size() < 4; ++frame) {
        if (controller->IsReady()) {
            // The index is noted before Attack, so it names the ability about to fire and not the
            // one that follows.
            fired.emplace_back(controller->currentAbilityIndex(), Time::time());
            controller->Attack(nullptr);
        }
        Engine::Step(1.0f / 60);
    }
    ASSERT_EQ(fired.size(), 4u);
    EXPECT_EQ(fired[0].first, 0);
    EXPECT_EQ(fired[1].first, 1);
    EXPECT_EQ(fired[2].first, 2);
    EXPECT_EQ(fired[3].first, 0) << "after C the controller returns to A";
    // Readiness is polled once a frame, so a shot can be seen up to one frame late; the tiny extra
    // absorbs rounding.
    const double frame = 1.0 / 60 + 1e-6;
    EXPECT_NEAR(fired[1].second - fired[0].second, 2 + 3, frame);    // A's period + B's cooldown
    EXPECT_NEAR(fired[2].second - fired[1].second, 0.5 + 1, frame);  // B's period + C's cooldown
    EXPECT_NEAR(fired[3].second - fired[2].second, 0 + 1, frame);    // C has no period
}

TEST_F(CombatTest, LobbedShotFliesItsDistanceInThePlannedTimeAndMarksTheLanding) {
    GameObject* target = GameObject::Create("Target");
    // Same z as the attacker and 5 units away along x, so a speed of 5 means a planned flight of
    // one second.
    target->transform()->SetPosition({5, 0, -0.5f});
    GameObject* go = Make(Attacker("Enemy", R"("_attackType": 4, "_range": 30, "_maximumPrefireDelay": 0,
        "_bulletPrefab": "templates/projectiles/ArtilleryShell")"),
                          {0, 0, -0.5f});
    StepFixed();
    go->GetComponent<AttackAbility>()->Attack(target->transform());
    auto* shell = dynamic_cast<ArtilleryBulletController*>(Bullets().at(0));
    ASSERT_NE(shell, nullptr);
    EXPECT_NEAR(shell->Speed, 5, 1e-4f);
    EXPECT_EQ(CountNamed("LandingMarker"), 1);
    float launch = shell->transform()->position().y;
    // Checks at 0.45 and 0.55 s lie on either side of the half-time at 0.5 s, where the height
    // speed changes sign.
    Engine::RunSeconds(0.45f);
    EXPECT_GT(shell->transform()->position().y, launch) << "rising during the first half";
    EXPECT_GT(shell->currentChangeHeightSpeed(), 0);
    Engine::RunSeconds(0.1f);
    EXPECT_LT(shell->currentChangeHeightSpeed(), 0) << "falling after half time";
}

TEST_F(CombatTest, PlainProjectileRefusesATargetPosition) {
    LogCapture log;
    // Made with a zero direction, so any movement taken from the refused position would show in
    // moveVector().
    BulletController* bullet = Bullet({0, 0, 0}, {0, 0, 0}, "Enemy");
    bullet->SetTargetPosition({1, 0, 1});
    EXPECT_TRUE(log.ContainsError("Can't use SetPosition on BulletController, use it in child classes"));
    EXPECT_EQ(bullet->moveVector(), Vector3(0, 0, 0));
}

TEST_F(CombatTest, ReloadBarShowsOnlyWhileReloading) {
    GameObject* go = Make(R"({"name": "Gunner", "tag": "Player",
        "components": [{"type": "AttackAbility", "_cooldown": 1, "_maximumPrefireDelay": 0,
                        "_statusBarObjectToShow": "Bar", "_reloadingStatusBar": "Bar"}],
        "children": [{"template": "templates/ui/ReloadBar", "name": "Bar"}]})");
    auto* ability = go->GetComponent<AttackAbility>();
    GameObject* bar = go->transform()->Find("Bar")->gameObject();
    auto* status = bar->GetComponent<StatusBar>();
    StepFixed();
    EXPECT_FALSE(bar->activeSelf()) << "ready: no bar";
    ability->Attack(nullptr, {0, 0, 1});
    EXPECT_TRUE(bar->activeSelf());
    EXPECT_NEAR(status->shownRatio(), 0, 1e-5f) << "it fills from empty";
    Engine::RunSeconds(0.5f);
    // Half of the one-second cooldown has passed, so the bar is half full; the tolerance allows
    // for a frame or so.
    EXPECT_NEAR(status->shownRatio(), 0.5f, 0.03f);
    // Switching the bar off and on again in mid-reload must bring it back at once, without a new
    // attack.
    ability->ShowReloadingStatusBar(false);
    EXPECT_FALSE(bar->activeSelf());
    ability->ShowReloadingStatusBar(true);
    EXPECT_TRUE(bar->activeSelf());
    // 999 s left against a cooldown of 1 s would give a fill far below zero, so the bar is hidden
    // instead.
    ability->SetCurrentCooldown(999);
    EXPECT_FALSE(bar->activeSelf()) << "hidden while the time left exceeds a whole cooldown";
    ability->SetCurrentCooldown(0.1f);
    Engine::RunSeconds(0.15f);
    EXPECT_TRUE(ability->IsReady());
    EXPECT_FALSE(bar->activeSelf()) << "ready again: gone";
}
