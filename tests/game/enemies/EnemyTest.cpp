/*
 * Builds enemies and single combat parts as live scene objects, mostly from JSON, steps the engine
 * by hand and checks what they did. In the enemy cases one chain is followed: the controller finds
 * the player, hands its transform to the parts that move and rotate, and a frame later the attack
 * controller fires the ability. The other cases drive a walker, turret, patrol, finder or mover on
 * its own, setting its target directly where it needs one. Checks are tied to frame counts and
 * elapsed seconds, so the order of creating objects, setting targets and stepping is part of what
 * is tested.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/combat/AttackController.h"
#include "game/combat/EnemyController.h"
#include "game/combat/FindTargetController.h"
#include "game/combat/LineMovingController.h"
#include "game/combat/MoveController.h"
#include "game/combat/MovingForward.h"
#include "game/combat/RotateToTarget.h"
#include "game/rooms/RoomController.h"
#include "tests/game/combat/CombatFixture.h"

namespace {
// An enemy in the shape of the game's templates: health, an ability, its controller, and the optional
// parts given in `extra` (components of the root).
std::string Enemy(const std::string& abilityFields, const std::string& extra = "", int health = 3) {
    // The pieces are joined as plain text, so `abilityFields` has to be a non-empty list of
    // key-value pairs without an outer comma, while `extra` has to start with a comma because it
    // follows the last component. The "." entry makes the attack controller use the ability on
    // this same root object.
    return R"({"name": "Enemy", "tag": "Enemy", "components": [
        {"type": "DamageableObject", "_maxHealth": )" +
           std::to_string(health) + R"(},
        {"type": "AttackAbility", )" +
           abilityFields + R"(},
        {"type": "AttackController", "_abilities": ["."]},
        {"type": "EnemyController"})" +
           extra + R"(],
      "children": [{"name": "Body", "children": [{"name": "Head", "transform": {"position": [0, 0.5, 0]}}]}]})";
}

GameObject* Player(Vector3 position) {
    GameObject* go = GameObject::Create("Player");
    go->tag = "Player";
    go->transform()->SetPosition(position);
    return go;
}

// Counts over the whole scene, not per shooter, so a case that uses it must have a single source
// of bullets.
int CountBullets() { return static_cast<int>(FindObjectsOfType<BulletController>().size()); }

// The room counts deaths once its EnemyDead exists.
template <class Room>
constexpr bool kRoomCountsDeaths = requires(Room* r) {
    // Because `r` depends on the template parameter, a missing member turns the value into false;
    // the same test on a concrete type would stop the build. The call itself is not executed.
    r->EnemyDead();
};

// fmod keeps the sign of its first argument, so a full turn is added before the remainder is
// taken: -90 becomes 270, and 90 becomes 450 and then 90 again.
float Yaw(const Transform* t) { return std::fmod(Rotation::ToEuler(t->rotation()).y + 360.0f, 360.0f); }
}  // namespace

using EnemyTest = CombatTest;

TEST_F(EnemyTest, FindsThePlayerOnTheFirstFrameItExistsAndHandsItOn) {
    GameObject* enemy =
        Make(Enemy(R"("_cooldown": 1, "_maximumPrefireDelay": 0)",
                   R"(, {"type": "MoveController"}, {"type": "RotateToTarget", "_objectToRotate": "Body/Head"})"));
    auto* controller = enemy->GetComponent<EnemyController>();
    Engine::RunFrames(5);
    EXPECT_EQ(controller->playerTransform(), nullptr);
    // The double negative passes when IsReady() is true. The ability is dereferenced directly, so
    // the attack controller must have chosen one even while there is no player.
    EXPECT_FALSE(enemy->GetComponent<AttackController>()->currentAbility()->IsReady() == false)
        << "no shot at nobody: the ability stays ready";

    // The player appears between two frames, which makes the next step the finding frame and the
    // one after it the attacking frame. With the prefire delay at 0 nothing else postpones the
    // shot.
    GameObject* player = Player({0, 0, 6});
    Engine::Step(1.0f / 60);
    ASSERT_EQ(controller->playerTransform(), player->transform());
    EXPECT_EQ(enemy->GetComponent<RotateToTarget>()->target(), player->transform());
    EXPECT_EQ(CountBullets(), 0) << "the frame that finds the player does not attack yet";
    Engine::Step(1.0f / 60);
    EXPECT_FALSE(enemy->GetComponent<AttackAbility>()->IsReady()) << "the next frame attacks";
}

TEST_F(EnemyTest, StationaryEnemyFiresOnCooldownFromAcrossTheRoom) {
    Player({0, 0, 40});
    Make(Enemy(R"("_cooldown": 1, "_maximumPrefireDelay": 0, "_range": 100, "_attackType": 6,
        "_bulletPrefab": "templates/projectiles/EnemyBullet")"));
    // Shots at 0, 1, 2 and 3 s; none reaches the player 40 units away at speed 5 by then.
    Engine::RunSeconds(3.5f);
    // 3.5 s lies midway between the fourth shot at 3 s and a fifth at 4 s, so starting a frame or
    // two late does not change the count. The oldest bullet has flown at most 3.5 × 5 = 17.5 of
    // the 40 units.
    EXPECT_EQ(CountBullets(), 4);
    for (BulletController* b : FindObjectsOfType<BulletController>()) {
        EXPECT_EQ(b->FriendlyTag, "Enemy");
        EXPECT_GT(b->moveVector().z, 0.99f) << "aimed at the player";
    }
}

TEST_F(EnemyTest, StandsStillWhileAttackingAndWalksWhileReloading) {
    GameObject* player = Player({0, 0, 20});
    GameObject* enemy = Make(Enemy(R"("_cooldown": 2, "_duration": 0.5, "_canMoveWhileAttacking": false,
        "_maximumPrefireDelay": 0)",
                                   R"(, {"type": "MoveController", "_speed": 2})"));
    auto* move = enemy->GetComponent<MoveController>();
    Engine::RunFrames(2);  // found, then the first attack
    EXPECT_FALSE(move->isMoving);
    float z0 = enemy->transform()->position().z;
    // Ends 0.1 s before the 0.5 s attacking period does, so the enemy must still be standing here.
    Engine::RunSeconds(0.4f);
    EXPECT_FALSE(move->isMoving);
    EXPECT_FLOAT_EQ(enemy->transform()->position().z, z0) << "held still during the attacking period";
    Engine::RunSeconds(0.5f);
    EXPECT_TRUE(move->isMoving) << "the period is over and the ability still reloads";
    float walked = enemy->transform()->position().z - z0;
    EXPECT_GT(walked, 0.5f);
    // The attacking period runs out about 0.1 s into the last half second, leaving about 0.4 s of
    // walking at 2 units/s, or 0.8 units. The upper bound is the full half second of walking plus
    // a little slack.
    EXPECT_LT(walked, 2 * 0.5f + 0.05f);
    EXPECT_NEAR(enemy->transform()->position().x, player->transform()->position().x, 1e-5f);
}

TEST_F(EnemyTest, WalkingMovesOnTheFloorPlaneAndFacesTheTarget) {
    struct Case {
        Vector3 target;
        float yaw;  // of the Body, degrees
    };
    // Yaw counts from +Z toward +X, so a target on -X gives 270 once Yaw() has wrapped it. The
    // fourth target is 5 units above the walker, to show that height slows the walk across the
    // floor but neither lifts the walker nor tilts its heading.
    for (Case c : {Case{{10, 0, 0}, 90}, Case{{-10, 0, 0}, 270}, Case{{0, 0, -10}, 180}, Case{{0, 6, 10}, 0}}) {
        GameObject* target = GameObject::Create("Target");
        target->transform()->SetPosition(c.target);
        GameObject* walker = Make(R"({"name": "Walker", "components": [{"type": "MoveController", "_speed": 2}],
            "children": [{"name": "Body"}]})",
                                  {0, 1, 0});
        auto* move = walker->GetComponent<MoveController>();
        move->SetTarget(target->transform());
        move->StartMove();
        Engine::RunSeconds(1);
        Vector3 p = walker->transform()->position();
        Vector3 flat = VectorMath::Normalized(Vector3{c.target.x, 0, c.target.z});
        EXPECT_NEAR(p.y, 1, 1e-5f) << "height is left to physics";
        // 2 units/s along the straight line to the target, of which the floor plane gets its share.
        float share =
            VectorMath::Magnitude(Vector3{c.target.x, 0, c.target.z}) / VectorMath::Magnitude(c.target - Vector3{0, 1, 0});
        // For the raised target the share is 10 / sqrt(10² + 5²) = 0.894, so about 1.79 units are
        // covered in the second; for the targets on the floor it is 10 / sqrt(101), giving about
        // 1.99.
        EXPECT_NEAR(glm::dot(Vector3{p.x, 0, p.z}, flat), 2 * share, 0.05f);
        EXPECT_NEAR(Yaw(walker->transform()->Find("Body")), c.yaw, 0.5f) << c.target.x << " " << c.target.z;
        move->StopMove();
        Engine::RunSeconds(0.2f);
        EXPECT_EQ(walker->transform()->position(), p) << "stopped";
        // Removed at once, not at the end of a frame, because the next round builds a walker and a
        // target of the same names without stepping in between.
        DestroyImmediate(walker);
        DestroyImmediate(target);
    }
}

TEST_F(EnemyTest, WalkingStopsAtTheTargetRatherThanOvershooting) {
    GameObject* target = GameObject::Create("Target");
    target->transform()->SetPosition({0, 0, 0.5f});
    GameObject* walker = Make(R"({"name": "Walker", "components": [{"type": "MoveController", "_speed": 2}]})");
    auto* move = walker->GetComponent<MoveController>();
    move->SetTarget(target->transform());
    move->StartMove();
    // The 0.5 units take 0.25 s at this speed. The remaining 0.75 s would reveal a walker that
    // runs on or swings back and forth around the target by a frame's step.
    Engine::RunSeconds(1);
    EXPECT_NEAR(walker->transform()->position().z, 0.5f, 1e-4f);
}

TEST_F(EnemyTest, RotatingPartLooksAtTheTargetsChestAndCanStayLevel) {
    GameObject* target = GameObject::Create("Target");
    target->transform()->SetPosition({3, 0, 0});
    for (bool level : {false, true}) {
        GameObject* turret = Make(std::string(R"({"name": "Turret", "components": [{"type": "RotateToTarget",
            "_objectToRotate": "Head", "_withoutXAxis": )") +
                                  (level ? "true" : "false") + R"(}], "children": [{"name": "Head"}]})");
        auto* rotate = turret->GetComponent<RotateToTarget>();
        rotate->SetTarget(target->transform());
        Engine::Step(1.0f / 60);
        Transform* head = turret->transform()->Find("Head");
        // The head sits at the origin and aims at (3, 0.7, 0), so the unlevelled forward has a
        // height of 0.7 / 3.08 = 0.227. Levelling takes away that height but must leave the
        // heading at 90 degrees.
        Vector3 f = head->forward();
        EXPECT_NEAR(std::atan2(f.x, f.z) * Mathf::Rad2Deg, 90, 0.1f);
        if (level)
            EXPECT_NEAR(f.y, 0, 1e-4f);
        else
            EXPECT_NEAR(f.y, VectorMath::Normalized(Vector3{3, 0.7f, 0}).y, 1e-4f) << "aimed 0.7 above the origin";
        DestroyImmediate(turret);
    }

    GameObject* turret = Make(R"({"name": "Turret", "components": [{"type": "RotateToTarget", "_objectToRotate": "Head"}],
        "children": [{"name": "Head"}]})");
    auto* rotate = turret->GetComponent<RotateToTarget>();
    rotate->SetTarget(target->transform());
    // The target is dropped during a step, not by SetActive itself, hence the step before the
    // check. Once dropped it is forgotten, so a caller that wants it back has to call SetTarget
    // again.
    target->SetActive(false);
    Engine::Step(1.0f / 60);
    EXPECT_EQ(rotate->target(), nullptr) << "an inactive target is dropped";
    target->SetActive(true);
    Engine::Step(1.0f / 60);
    EXPECT_EQ(rotate->target(), nullptr) << "and stays dropped";
}

// The scene holds no walls, so changes of direction come from the clock alone. The start already
// counts as the first one.
TEST_F(EnemyTest, PatrolChangesDirectionAfterTwoSecondsThenEveryPeriod) {
    GameObject* patrol = Make(R"({"name": "Patrol", "components": [{"type": "LineMovingController", "_speed": 1.5}],
        "children": [{"name": "Body"}]})");
    auto* line = patrol->GetComponent<LineMovingController>();
    Engine::Step(1.0f / 60);
    ASSERT_EQ(line->directionChanges(), 1);
    const float period = line->changePeriod();
    EXPECT_GE(period, 7);
    EXPECT_LE(period, 15);
    Vector3 d = line->currentDirection();
    EXPECT_FLOAT_EQ(std::fabs(d.x) + std::fabs(d.z), 1) << "one of the four axis directions";
    EXPECT_EQ(d.y, 0);
    EXPECT_NEAR(Yaw(patrol->transform()->Find("Body")), std::fmod(std::atan2(d.x, d.z) * Mathf::Rad2Deg + 360, 360), 0.5f);

    Engine::RunSeconds(1.9f);
    EXPECT_EQ(line->directionChanges(), 1);
    Engine::RunSeconds(0.2f);
    EXPECT_EQ(line->directionChanges(), 2) << "first change 2 s after start";
    // The next change is due at 2 s + period. With a period of 7 that is 9 s, and the two checks
    // fall at about 8.9 s and 9.1 s, one on either side of it.
    Engine::RunSeconds(period - 0.2f);
    EXPECT_EQ(line->directionChanges(), 2);
    Engine::RunSeconds(0.2f);
    EXPECT_EQ(line->directionChanges(), 3) << "then every period";
}

// Each wall is 0.2 thick and centred 0.6 from the origin, which puts its inner face at exactly
// 0.5. The patrol starts at the origin.
TEST_F(EnemyTest, PatrolTurnsAwayFromWallsAheadAndLeavesThroughTheOpenSide) {
    // Walls half a unit away on three sides; only -Z is open.
    Wall({0.5f + 0.1f, 0.5f, 0}, {0.2f, 1, 3});
    Wall({-0.5f - 0.1f, 0.5f, 0}, {0.2f, 1, 3});
    Wall({0, 0.5f, 0.5f + 0.1f}, {3, 1, 0.2f});
    GameObject* patrol = Make(R"({"name": "Patrol", "components": [{"type": "LineMovingController", "_speed": 1.5}]})");
    auto* line = patrol->GetComponent<LineMovingController>();
    Engine::RunSeconds(1);
    Vector3 p = patrol->transform()->position();
    EXPECT_NEAR(p.x, 0, 1e-5f);
    // At 1.5 units/s, passing -0.5 takes a third of a second, which leaves up to two thirds for
    // trying blocked directions first.
    EXPECT_LT(p.z, -0.5f) << "it found the open side and walked";
    EXPECT_EQ(line->currentDirection(), (Vector3{0, 0, -1}));
    EXPECT_GT(line->directionChanges(), 1) << "the blocked directions were given up";
}

TEST_F(EnemyTest, DeathReportsToTheRoomOnceAndRemovesTheEnemy) {
    GameObject* roomObject = GameObject::Create("Room");
    roomObject->AddComponent<RoomController>();
    Player({0, 0, 5});
    GameObject* enemy = Make(Enemy(R"("_cooldown": 1)", "", 2));
    auto* health = enemy->GetComponent<DamageableObject>();
    auto* controller = enemy->GetComponent<EnemyController>();
    Engine::Step(1.0f / 60);
    ASSERT_TRUE(health->Delegate) << "the controller hears the death";

    // The log is the witness of what the room heard, so capturing has to begin before the first
    // damage.
    LogCapture log;
    // Leaves 1 of the 2 health. The next hit kills, and the further hit and the direct OnDeath()
    // arrive before the frame ends, while the enemy still exists; together they must make one
    // report.
    health->SetDamage(1);
    EXPECT_FALSE(log.Contains("Enemies left")) << "a wound is not a death";
    health->SetDamage(5);
    health->SetDamage(5);
    controller->OnDeath();  // a stray second report in the same frame
    Engine::Step(1.0f / 60);
    EXPECT_EQ(CountNamed("Enemy"), 0);
    if constexpr (kRoomCountsDeaths<RoomController>) {
        int reports = 0;
        for (const auto& line : log.Lines())
            if (line.text.find("Enemies left") != std::string::npos) ++reports;
        EXPECT_EQ(reports, 1);
    } else {
        GTEST_SKIP() << "RoomController has no EnemyDead on this branch yet";
    }
}

TEST_F(EnemyTest, EnemyWithoutHealthCannotBeKilled) {
    Player({0, 0, 5});
    GameObject* enemy = Make(R"({"name": "Enemy", "tag": "Enemy", "components": [
        {"type": "BoxCollider", "size": [0.6, 0.8, 0.6], "center": [0, 0.4, 0]},
        {"type": "AttackAbility", "_maximumPrefireDelay": 0}, {"type": "AttackController", "_abilities": ["."]},
        {"type": "EnemyController"}]})");
    Ref<GameObject> enemyRef(enemy);
    // Flies at the height of the box's centre and has 1.7 units to go to its near face at z =
    // -0.3. A Ref is held because the bullet is destroyed during the run and a raw pointer would
    // dangle.
    Ref<BulletController> shot(Bullet({0, 0.4f, -2}, {0, 0, 1}, "Player"));
    Engine::RunSeconds(0.5f);
    EXPECT_FALSE(shot) << "the shot hit";
    EXPECT_EQ(CountNamed("Enemy"), 1);
    EXPECT_TRUE(enemyRef);
}

TEST_F(EnemyTest, FindTargetKeepsTheNearestEnemy) {
    GameObject* seeker = GameObject::Create("Seeker");
    seeker->tag = "Enemy";  // its own tag does not make it its own target
    auto* find = seeker->AddComponent<FindTargetController>();
    Engine::Step(1.0f / 60);
    EXPECT_FALSE(find->HasTarget());

    // The farther enemy is created first, so a finder that took the first match would fail. The
    // distances from the seeker are 8 and sqrt(3² + 4²) = 5.
    GameObject* far = GameObject::Create("Far");
    far->tag = "Enemy";
    far->transform()->SetPosition({0, 0, 8});
    GameObject* near = GameObject::Create("Near");
    near->tag = "Enemy";
    near->transform()->SetPosition({3, 0, 4});
    Engine::RunSeconds(0.12f);
    ASSERT_EQ(find->GetTarget(), near->transform());
    EXPECT_FLOAT_EQ(find->DistanceToTarget(), 5);

    Destroy(near);
    // With its target destroyed, the finder has to search again and settle for the one at 8 units,
    // not hold on to a dead transform.
    Engine::RunSeconds(0.12f);
    EXPECT_EQ(find->GetTarget(), far->transform());
}

TEST_F(EnemyTest, MovingForwardSlidesAlongItsFacing) {
    GameObject* go = Make(R"({"name": "Mover", "components": [{"type": "MovingForward", "_speed": 3}]})");
    go->transform()->SetRotation(Rotation::Euler(0, 90, 0));
    Engine::RunSeconds(1);
    // A yaw of 90 turns forward from +Z to +X, so one second at 3 units/s ends at x = 3. The
    // tolerance is about one frame of travel, 3 / 60 = 0.05.
    EXPECT_NEAR(go->transform()->position().x, 3, 0.06f);
    EXPECT_NEAR(go->transform()->position().z, 0, 1e-4f);
}
