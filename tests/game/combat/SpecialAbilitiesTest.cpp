// The abilities that do more than fire a projectile: the burst, the jump, the two flights with the
// hidden turrets, and the laser. Times are read off the frame clock at 60 frames a second.
#include <gmock/gmock.h>

#include <cmath>

#include "CombatFixture.h"
#include "engine/animation/Animation.h"
#include "engine/render/LineRenderer.h"
#include "game/combat/AttackController.h"
#include "game/combat/EnemyController.h"
#include "game/combat/FinalBossActivateTurretsAttackAbility.h"
#include "game/combat/FlyingAttackAbility.h"
#include "game/combat/HiddenTurretController.h"
#include "game/combat/JumpAttackAbility.h"
#include "game/combat/LaserAttackAbility.h"
#include "game/combat/MultiAttackAbility.h"
#include "game/combat/RotateToTarget.h"

namespace {
constexpr float kFrame = 1.0f / 60;

// The tests take a rise in this count as a shot fired, which lets them time attacks without a hook
// in the ability.
int CountBullets() { return static_cast<int>(FindObjectsOfType<BulletController>().size()); }

// Runs frames until `seconds` have passed, calling `each` after every frame.
template <class Fn>
void RunFor(float seconds, Fn each) {
    // The small margin absorbs rounding from adding 1/60 over and over: 0.6 s is meant to be 36
    // frames, and a sum slightly below 0.6 would otherwise add a 37th.
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) {
        Engine::Step(kFrame);
        each();
    }
}

// An actor carried by a gravity-free dynamic body, as the jumping and flying templates are, with one
// special ability on the root given as text.
std::string Mover(const std::string& ability) {
    // The ability text is put in as the last component, so it must be one complete JSON object
    // without a trailing comma. The box's bottom is at 0.38 - 0.375 = 0.005, just clear of a floor
    // at y 0, and the frozen rotations keep contacts from tipping the actor.
    return R"({"name": "Mover", "tag": "Enemy", "components": [
        {"type": "BoxCollider", "size": [0.5, 0.75, 0.5], "center": [0, 0.38, 0]},
        {"type": "Rigidbody", "useGravity": false, "freezeRotationX": true, "freezeRotationY": true, "freezeRotationZ": true},
        )" + ability + "]}";
}

// The centre at -0.5 with a height of 1 puts the top at y 0, the height that the landing checks
// compare with.
GameObject* Floor() {
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    return floor;
}

// A bare transform without a collider: it can be aimed at or jumped to, but never blocks the mover
// or stops a shot.
GameObject* Target(Vector3 at) {
    GameObject* target = GameObject::Create("Target");
    target->transform()->SetPosition(at);
    return target;
}
}  // namespace

using SpecialAbilitiesTest = CombatTest;

TEST_F(SpecialAbilitiesTest, BurstFiresItsShotsThenReloadsAndHoldsTheControllerUntilTheLast) {
    GameObject* boss = Make(R"({"name": "Boss", "tag": "Enemy",
        "components": [{"type": "AttackController", "_abilities": ["Burst"]}],
        "children": [
          {"name": "Burst", "components": [{"type": "MultiAttackAbility", "_multiAttacksCount": 3, "_multiAttacksCooldown": 0.3,
             "_cooldown": 2, "_maximumPrefireDelay": 0, "_range": 10, "_bulletPrefab": "templates/projectiles/EnemyBullet",
             "_statusBarObjectToShow": "Burst/Bar", "_reloadingStatusBar": "Burst/Bar"}],
           "children": [{"template": "templates/ui/ReloadBar", "name": "Bar"}]}]})");
    auto* controller = boss->GetComponent<AttackController>();
    GameObject* bar = boss->transform()->Find("Burst")->Find("Bar")->gameObject();
    StepFixed();

    std::vector<double> shots;
    std::vector<bool> barAfterShot;
    const double start = Time::time();
    for (int frame = 0; frame < 60 * 4 && shots.size() < 4; ++frame) {
        // Readiness is read before the step and the attack follows in the same frame, so each
        // recorded time is the first frame on which the controller allowed a shot.
        bool shot = controller->IsReady();
        if (shot) {
            shots.push_back(Time::time() - start);
            controller->Attack(nullptr);
        }
        Engine::Step(kFrame);
        // Read after the step, when the bar has had a frame to react to the shot just fired.
        if (shot) barAfterShot.push_back(bar->activeSelf());
    }
    ASSERT_EQ(shots.size(), 4u);
    const double slack = kFrame + 1e-6;
    // A wait can end up to one frame late because readiness is looked at once a frame. The fourth
    // shot, due at 0.6 + 2 = 2.6 s, follows both kinds of wait and gets twice the slack.
    EXPECT_NEAR(shots[1], 0.3, slack);
    EXPECT_NEAR(shots[2], 0.6, slack);
    EXPECT_NEAR(shots[3], 2.6, 2 * slack) << "the next burst waits one whole cooldown after the last shot";
    EXPECT_THAT(barAfterShot, ::testing::ElementsAre(false, false, true, false)) << "the reload bar shows after the third shot";

    // With a second ability the controller stays on the burst until its last shot.
    GameObject* two = Make(R"({"name": "Two", "tag": "Enemy",
        "components": [{"type": "AttackController", "_abilities": ["Burst", "Plain"]}],
        "children": [
          {"name": "Burst", "components": [{"type": "MultiAttackAbility", "_multiAttacksCount": 3, "_maximumPrefireDelay": 0}]},
          {"name": "Plain", "components": [{"type": "AttackAbility", "_maximumPrefireDelay": 0}]}]})");
    auto* cycle = two->GetComponent<AttackController>();
    StepFixed();
    std::vector<int> indices;
    for (int frame = 0; frame < 60 * 3 && indices.size() < 5; ++frame) {
        if (cycle->IsReady()) {
            indices.push_back(cycle->currentAbilityIndex());
            // The current shot is already in the list, so sizes 2 and 3 are the second and third
            // shots of the burst. Before the first shot, at size 1, the burst has not begun, and
            // size 4 belongs to the plain ability.
            EXPECT_EQ(cycle->currentAbility()->IsAttacking(), indices.size() == 2 || indices.size() == 3)
                << "in the middle of a burst it counts as attacking";
            cycle->Attack(nullptr);
        }
        Engine::Step(kFrame);
    }
    // Three turns on the burst, one on the plain attack, then round to the burst again.
    EXPECT_THAT(indices, ::testing::ElementsAre(0, 0, 0, 1, 0));
}

TEST_F(SpecialAbilitiesTest, JumpOfThreeUnitsRisesSinksAndLandsWithItsAttackAtHalfASecond) {
    Floor();
    GameObject* target = Target({3, 0, 0});
    GameObject* go = Make(Mover(R"({"type": "JumpAttackAbility", "_cooldown": 2, "_maximumPrefireDelay": 0,
        "_bulletPrefab": "templates/projectiles/EnemyBullet", "_landingMarkerPrefab": "templates/projectiles/LandingMarker"})"));
    auto* jump = go->GetComponent<JumpAttackAbility>();
    StepFixed();
    LogCapture log;
    jump->Attack(target->transform());
    EXPECT_NEAR(jump->JumpDuration(), 0.5f, 1e-5f);
    EXPECT_TRUE(log.Contains("Duration = 0.5"));
    // The very long cooldown keeps the ability from being ready in mid-air; the attack at the
    // landing puts the normal value in its place.
    EXPECT_FLOAT_EQ(jump->GetCurrentCooldown(), 999) << "held while under way";
    EXPECT_EQ(CountNamed("LandingMarker"), 1) << "the landing point is marked";

    float peak = 0, peakAt = 0, elapsed = 0;
    float landedAt = -1;
    RunFor(0.6f, [&] {
        elapsed += kFrame;
        float y = go->transform()->position().y;
        // Only a strictly greater height counts, so the time kept is that of the first frame at
        // the top.
        if (y > peak) peak = y, peakAt = elapsed;
        // The landing attack is the only source of bullets here, so the first one to appear marks
        // the landing. The -1 means not landed yet and keeps later frames from overwriting the
        // time.
        if (landedAt < 0 && CountBullets() > 0) landedAt = elapsed;
    });
    EXPECT_NEAR(peakAt, 0.25f, 0.04f);
    EXPECT_NEAR(peak, 0.5f, 0.05f) << "2 units/s for a quarter second";
    EXPECT_NEAR(landedAt, 0.5f, kFrame + 1e-4f) << "the landing attack comes at 0.5 s";
    EXPECT_TRUE(log.Contains("Stop jump!"));
    EXPECT_FALSE(jump->IsActive());
    Vector3 at = go->transform()->position();
    EXPECT_NEAR(at.x, 3, 0.05f) << "it lands where the target stood";
    EXPECT_NEAR(at.y, 0, 1e-4f) << "back on the floor";
    // About 0.1 s of the 2 s cooldown has passed since the landing at 0.5 s, which leaves near
    // 1.9.
    EXPECT_GT(jump->GetCurrentCooldown(), 1.8f) << "the landing attack starts the normal cooldown";
    Engine::RunFrames(2);
    EXPECT_EQ(CountNamed("LandingMarker"), 0);
}

TEST_F(SpecialAbilitiesTest, JumpAgainstAWallStopsInPlaceAndStillLandsOnTime) {
    Floor();
    // The wall is 0.6 thick around x 1.5, so its near face is at x 1.2, between the jumper and the
    // target at x 3.
    Wall({1.5f, 0.5f, 0}, {0.6f, 2, 4});
    GameObject* target = Target({3, 0, 0});
    GameObject* go = Make(Mover(R"({"type": "JumpAttackAbility", "_maximumPrefireDelay": 0,
        "_bulletPrefab": "templates/projectiles/EnemyBullet"})"));
    auto* jump = go->GetComponent<JumpAttackAbility>();
    StepFixed();
    jump->Attack(target->transform());
    float landedAt = -1, elapsed = 0;
    RunFor(0.6f, [&] {
        elapsed += kFrame;
        if (landedAt < 0 && CountBullets() > 0) landedAt = elapsed;
    });
    // The same half second as the free jump: being stopped on the way does not bring the landing
    // forward.
    EXPECT_NEAR(landedAt, 0.5f, kFrame + 1e-4f);
    Vector3 at = go->transform()->position();
    // The mover is 0.25 wide to each side, so its centre has to stay below 0.95 to keep out of the
    // wall.
    EXPECT_LT(at.x, 1.2f - 0.25f) << "stopped before the wall's face";
    EXPECT_GT(at.x, 0.5f) << "it got as far as half a unit from the wall";
    EXPECT_NEAR(at.y, 0, 1e-4f);
}

TEST_F(SpecialAbilitiesTest, FlightShootsEveryPeriodButTheLastClimbsAndDescends) {
    Floor();
    GameObject* target = Target({0, 0, 5});
    GameObject* go = Make(Mover(R"({"type": "FlyingAttackAbility", "_duration": 3, "_attackPeriod": 0.5, "_cooldown": 1.5,
        "_maximumPrefireDelay": 0, "_range": 10, "_attackType": 6, "_bulletPrefab": "templates/projectiles/EnemyBullet"})"));
    auto* flight = go->GetComponent<FlyingAttackAbility>();
    StepFixed();
    LogCapture log;
    flight->Attack(target->transform());
    EXPECT_TRUE(log.Contains("Pos = "));
    EXPECT_TRUE(log.Contains("Start flying!"));
    // The flight picks its own destination, so the test reads it and checks only its bounds. The
    // target at z 5 is outside them: it is what the boss shoots at, not where it flies.
    Vector3 destination = flight->TargetPosition();
    EXPECT_LE(std::fabs(destination.x), 4.5f);
    EXPECT_LE(std::fabs(destination.z), 3.0f);

    std::vector<float> shots;
    float elapsed = 0, heightAt03 = 0, heightAt15 = 0, heightAt27 = 0;
    int bullets = 0;
    RunFor(3.2f, [&] {
        elapsed += kFrame;
        // Compares with the count of the frame before, not with the highest so far, so a bullet
        // that vanishes in between does not hide the next shot.
        if (CountBullets() > bullets) shots.push_back(elapsed);
        bullets = CountBullets();
        float y = go->transform()->position().y;
        // A window of half a frame to either side picks the single frame nearest to the wanted
        // time.
        if (std::fabs(elapsed - 0.3f) < kFrame / 2) heightAt03 = y;
        if (std::fabs(elapsed - 1.5f) < kFrame / 2) heightAt15 = y;
        if (std::fabs(elapsed - 2.7f) < kFrame / 2) heightAt27 = y;
        // The long hold is demanded only until the first shot at 0.5 s. From then on the bound is
        // just zero, since firing brings the ability's ordinary cooldown into play.
        EXPECT_GE(flight->GetCurrentCooldown(), elapsed < 0.5f ? 998.f : 0.f);
    });
    ASSERT_EQ(shots.size(), 4u) << "at 0.5, 1, 1.5 and 2 s, not at 2.5 s";
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(shots[i], 0.5f * (i + 1), kFrame + 1e-4f);
    // A tenth of the 3 s flight is 0.3 s, and 0.3 s at 3 units/s gives 0.9. The tolerance covers
    // one frame of climbing, 0.05. The sample at 2.7 s is taken as the last tenth begins, so it
    // should still read the full height.
    EXPECT_NEAR(heightAt03, 0.9f, 0.07f) << "climbing at 3 units/s for the first tenth";
    EXPECT_NEAR(heightAt15, heightAt03, 0.07f) << "level in the middle";
    EXPECT_NEAR(heightAt27, heightAt03, 0.07f);
    EXPECT_TRUE(log.Contains("Stop flying!"));
    EXPECT_FALSE(flight->IsActive());
    Vector3 at = go->transform()->position();
    EXPECT_NEAR(at.x, destination.x, 0.05f);
    EXPECT_NEAR(at.z, destination.z, 0.05f);
    EXPECT_NEAR(at.y, 0, 1e-4f);
    EXPECT_LT(flight->GetCurrentCooldown(), 1.5f) << "after the flight the last shot's cooldown runs down";
}

// Adds a floor, a player and two hidden turrets to the combat scene. The turrets are raised either
// by the boss's ability, by a direct Show, or by their own watch when no boss is there.
class FinalBossTurretsTest : public CombatTest {
protected:
    std::vector<HiddenTurretController*> turrets;
    GameObject* player = nullptr;

    void SetUp() override {
        // The base set-up has to run first, since everything below is created in the scene it
        // prepares.
        CombatTest::SetUp();
        Floor();
        player = GameObject::Create("Player");
        player->tag = "Player";
        // The tests never hand this object to the turrets, yet a rising turret's head must end up
        // aiming at it.
        player->transform()->SetPosition({0, 0, -3});
        for (float x : {-3.0f, 3.0f}) {
            GameObject* go = Instantiate(TemplateRef("templates/actors/HiddenTurret"), Vector3(x, 0, 2), Rotation::Identity());
            ASSERT_NE(go, nullptr);
            turrets.push_back(go->GetComponent<HiddenTurretController>());
            ASSERT_NE(turrets.back(), nullptr);
        }
    }

    // The flight time is the only thing that varies, because the moments of raising and lowering
    // are measured from its start and its end.
    GameObject* Boss(float duration) {
        return Make(Mover(R"({"type": "FinalBossActivateTurretsAttackAbility", "_maximumPrefireDelay": 0, "_duration": )" +
                          std::to_string(duration) + "}"));
    }

    // Tells whether the turret's inner controller is switched on, not whether a bullet has left
    // it, so a cancelled start shows at once.
    static bool Firing(HiddenTurretController* turret) {
        return turret->GetComponentInChildren<EnemyController>(true)->enabled();
    }
    // This is the state the animation is driven by. It is checked apart from IsShown so that the
    // two can't drift apart unnoticed.
    static bool Flag(HiddenTurretController* turret) {
        return turret->GetComponentInChildren<Animator>(true)->GetBool("activated");
    }
};

TEST_F(FinalBossTurretsTest, FlightRaisesTheTurretsWhichFireAndHideBeforeTheLanding) {
    GameObject* boss = Boss(4);
    auto* ability = boss->GetComponent<FinalBossActivateTurretsAttackAbility>();
    StepFixed();
    ability->Attack(player->transform());
    float raised = -1, firing = -1, lowered = -1, peak = 0, elapsed = 0;
    RunFor(4.2f, [&] {
        elapsed += kFrame;
        HiddenTurretController* t = turrets[0];
        if (raised < 0 && t->IsShown()) raised = elapsed;
        if (firing < 0 && Firing(t)) firing = elapsed;
        // Waits for the raising first; the turrets start hidden, and the first frame would
        // otherwise count as the lowering.
        if (raised >= 0 && lowered < 0 && !t->IsShown()) lowered = elapsed;
        peak = std::max(peak, boss->transform()->position().y);
        EXPECT_EQ(turrets[1]->IsShown(), t->IsShown()) << "every turret of the room";
    });
    const float slack = kFrame + 1e-4f;
    EXPECT_NEAR(raised, 0.3f, slack);
    EXPECT_NEAR(firing, 1.8f, slack) << "raised, a turret fires 1.5 s later";
    // Hiding comes 0.3 s before the landing: 4 - 0.3 = 3.7 s. Firing is due at 0.3 + 1.5 = 1.8 s,
    // so the turrets have almost 2 s to shoot.
    EXPECT_NEAR(lowered, 3.7f, slack);
    // Half of the 4 s flight at 1 unit/s gives a top of 2 units, and the other half brings the
    // boss back to y 0.
    EXPECT_NEAR(peak, 2.0f, 0.05f) << "1 unit/s up for half the flight";
    EXPECT_NEAR(boss->transform()->position().y, 0, 1e-4f);
    EXPECT_FALSE(Flag(turrets[0]));
    EXPECT_FALSE(Firing(turrets[0]));
    EXPECT_FALSE(turrets[0]->GetComponentInChildren<RotateToTarget>(true)->enabled());
    // This ability fires no shot that would set a normal cooldown. A hold of 999 that ran down for
    // 4.2 s would still read about 994.8, hence a lower bound and not an equality.
    EXPECT_GT(ability->GetCurrentCooldown(), 990) << "the hold stays until the controller comes back to it";
}

TEST_F(FinalBossTurretsTest, AShortFlightLeavesTheTurretsDownAndTheBossDeathLowersThem) {
    // Raising at 0.3 s and hiding 0.3 s before a landing at 0.5 s would hide them first and leave them
    // out for good; a flight this short does not raise them.
    GameObject* boss = Boss(0.5f);
    auto* ability = boss->GetComponent<FinalBossActivateTurretsAttackAbility>();
    StepFixed();
    ability->Attack(player->transform());
    bool everShown = false;
    // Looks at every frame, so that a turret raised and hidden again within the second would still
    // be noticed.
    RunFor(1.0f, [&] { everShown = everShown || turrets[0]->IsShown(); });
    EXPECT_FALSE(everShown);

    // Raised by hand, because the short flight leaves them down and the boss's death needs
    // something to lower. The 2 s that follow outlast the 1.5 s before a turret fires.
    turrets[0]->Show();
    turrets[1]->Show();
    Engine::RunSeconds(2);
    ASSERT_TRUE(Firing(turrets[0]));
    ASSERT_TRUE(Flag(turrets[1]));
    Destroy(boss);
    // One frame lets the destruction take effect and the turrets answer it. All three signs must
    // then agree: the shown state, the animation flag and the controller.
    Engine::RunFrames(1);
    for (HiddenTurretController* t : turrets) {
        EXPECT_FALSE(t->IsShown());
        EXPECT_FALSE(Flag(t));
        EXPECT_FALSE(Firing(t));
    }
}

TEST_F(FinalBossTurretsTest, LoweringBeforeTheTurretFiresCancelsItsStart) {
    turrets[0]->Show();
    // One second is short of the 1.5 s start delay: the head already turns, but the turret does
    // not fire yet.
    Engine::RunSeconds(1);
    EXPECT_TRUE(turrets[0]->GetComponentInChildren<RotateToTarget>(true)->enabled());
    EXPECT_EQ(turrets[0]->GetComponentInChildren<RotateToTarget>(true)->target(), player->transform())
        << "the head follows the player while the turret rises";
    turrets[0]->Hide();
    // Two seconds after Show the start would be overdue by half a second, so a controller that is
    // still off proves the cancelling.
    Engine::RunSeconds(1);
    EXPECT_FALSE(Firing(turrets[0])) << "the pending start was cancelled";
}

TEST_F(FinalBossTurretsTest, WithoutTheBossTheTurretsKeepTheirWatchUntilTheLastEnemyIsGone) {
    // The guard is there to be an enemy that is still alive. Its ability sits on the guard itself,
    // which is what the path "." refers to, and the long cooldown keeps it almost idle.
    GameObject* guard = Make(R"({"name": "Guard", "tag": "Enemy", "components": [
        {"type": "DamageableObject", "_maxHealth": 3}, {"type": "AttackAbility", "_cooldown": 100},
        {"type": "AttackController", "_abilities": ["."]}, {"type": "EnemyController"}]})");
    Engine::RunSeconds(2.9f);
    EXPECT_FALSE(turrets[0]->IsShown()) << "down for the first 3 s";
    Engine::RunSeconds(0.2f);
    EXPECT_TRUE(turrets[0]->IsShown());
    EXPECT_TRUE(turrets[1]->IsShown());
    // Now about 7.1 s in: up at 3 s, down again at 7 s.
    Engine::RunSeconds(4);
    EXPECT_FALSE(turrets[0]->IsShown()) << "up for 4 s";
    Destroy(guard);
    // The next raising would be due at about 10 s and this runs past it. The turrets have an
    // EnemyController of their own, but that does not keep the watch going.
    Engine::RunSeconds(3.5f);
    EXPECT_FALSE(turrets[0]->IsShown()) << "with nobody left to guard, the watch ends";
}

namespace {
// A laser post at the origin firing along +Z from a start point at chest height.
std::string Laser(const std::string& fields) {
    // The caller's fields follow a comma and end the ability's object, so at least one must be
    // given, without a comma after the last. The post is on layer 12, which neither of the masks
    // used below includes, so the beam can't hit its own post.
    return R"({"name": "Laser", "tag": "Enemy", "layer": 12, "components": [
        {"type": "LaserAttackAbility", "_maximumPrefireDelay": 0, "beamStarPoint": "Start",
         "beamStartPrefab": "templates/projectiles/LaserBeamStart", "beamEndPrefab": "templates/projectiles/LaserBeamEnd",
         "beamLineRendererPrefab": "templates/projectiles/LaserBeam", )" +
           fields + R"(},
        {"type": "LaserController"}],
      "children": [{"name": "Start", "transform": {"position": [0, 0.8, 0.2]}}]})";
}
}  // namespace

TEST_F(SpecialAbilitiesTest, StandingInTheBeamCostsAHitEveryHalfSecond) {
    DamageableObject* player = Actor("Player", "Player", {0, 0.5f, 4}, 10);
    // The mask 2048 is 1 << 11, so only objects on layer 11 are hit.
    player->gameObject()->layer = 11;
    GameObject* laser = Make(Laser(R"("_cooldown": 5, "_duration": 2, "_damage": 1, "_mask": 2048)"));
    auto* ability = laser->GetComponent<LaserAttackAbility>();
    Engine::RunFrames(1);  // Start; the controller fires on this first frame
    ASSERT_TRUE(ability->IsBeamOn());
    EXPECT_EQ(player->GetHealth(), 9) << "the first hit comes at once";
    // The frame already run is taken off, which makes 1.2 s in all. Hits fall at 0, 0.5 and 1 s,
    // so health goes from 10 to 7.
    Engine::RunSeconds(1.2f - kFrame);
    EXPECT_EQ(player->GetHealth(), 7) << "three hits in 1.2 s";

    LineRenderer* line = ability->Line();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->positionCount(), 2);
    Vector3 s = line->GetPosition(0), e = line->GetPosition(1);
    EXPECT_NEAR(s.z, 0.2f, 1e-4f);
    EXPECT_NEAR(e.z, 4 - 0.3f, 0.02f) << "the beam ends on the player's near face";
    EXPECT_NEAR(ability->BeamEnd()->transform()->position().z, e.z, 1e-4f);
    Material* m = line->material();
    // The texture repeats once every 3 units: a beam from 0.2 to 3.7 has a scale of 3.5 / 3, about
    // 1.17, so the pattern isn't stretched as the length changes.
    EXPECT_NEAR(m->mainTextureScale.x, (e.z - s.z) / 3, 0.01f);
    float offset = m->mainTextureOffset.x;
    // The scroll is measured over exactly one frame: 8 / 60, about 0.13, in the negative
    // direction.
    Engine::RunFrames(1);
    EXPECT_NEAR(m->mainTextureOffset.x - offset, -8 * kFrame, 1e-4f) << "the texture scrolls along the beam";

    // This passes the 2 s duration, and one more frame lets the removed effects leave the scene.
    Engine::RunSeconds(1);
    EXPECT_FALSE(ability->IsBeamOn());
    Engine::RunFrames(1);
    EXPECT_EQ(CountNamed("LaserBeam") + CountNamed("LaserBeamStart") + CountNamed("LaserBeamEnd"), 0)
        << "switched off, the effects are gone";
    // Taken only after the beam is off, since another hit was due in the second just run. The next
    // second covers two hit periods, enough to show any further harm.
    float health = player->GetHealth();
    Engine::RunSeconds(1);
    EXPECT_EQ(player->GetHealth(), health) << "no hurt while off";
}

TEST_F(SpecialAbilitiesTest, BeamEndsWhereItHitsEvenBeyondTheDrawingReach) {
    // A wall in the damaging mask shields the target; a target beyond the drawing ray's 10 units is hit and
    // the beam drawn to it; one beyond the damaging ray's 20 units is not hit.
    struct Case {
        float wallZ, targetZ;
        bool hits;
        float endZ;
    };
    // The wall at 2 stands in front of the target at 8. A wall distance of 50 means that no wall
    // is built, which leaves the targets at 14 and 25 in the open; the first has its near face at
    // 13.7.
    for (Case c : {Case{2.0f, 8.0f, false, 0}, Case{50.0f, 14.0f, true, 14 - 0.3f}, Case{50.0f, 25.0f, false, 0}}) {
        SCOPED_TRACE(c.targetZ);
        GameObject* wall = c.wallZ < 40 ? Wall({0, 0.8f, c.wallZ}, {2, 2, 0.2f}) : nullptr;
        DamageableObject* target = Actor("Target", "Player", {0, 0.5f, c.targetZ}, 10);
        target->gameObject()->layer = 11;
        // 2049 is 2048 + 1, layers 11 and 0, so the beam's damaging ray is stopped by walls as
        // well as by the target.
        GameObject* laser = Make(Laser(R"("_cooldown": 5, "_duration": 2, "_mask": 2049)"));
        auto* ability = laser->GetComponent<LaserAttackAbility>();
        // Two frames are enough for the first hit and too few for a second, so a target that is
        // reached reads exactly 9.
        Engine::RunFrames(2);
        ASSERT_TRUE(ability->IsBeamOn());
        EXPECT_EQ(target->GetHealth(), c.hits ? 9 : 10);
        if (c.hits) {
            EXPECT_NEAR(ability->Line()->GetPosition(1).z, c.endZ, 0.02f) << "not a hundred times further on";
        }
        // The cases share one line of fire, so everything is removed at once; a leftover target or
        // wall would stand in the next case's beam.
        DestroyImmediate(laser);
        DestroyImmediate(target->gameObject());
        if (wall) DestroyImmediate(wall);
        Engine::RunFrames(1);
    }
}
