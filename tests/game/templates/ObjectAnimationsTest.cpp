// The animated templates move as the game logic drives them: by the flags and states it names.
#include <string>
#include <vector>

#include "TemplateFixture.h"
#include "engine/animation/Animation.h"

namespace {

using ObjectAnimationsTest = TemplateFixture;

// A gtest ASSERT_* needs a void function, so this one only records the failure and still hands
// back null. A caller that goes on to use the animator over several lines asserts on the result
// itself. It looks on the object's root only, not on its children.
Animator* AnimatorOf(GameObject* go) {
    auto* a = go ? go->GetComponent<Animator>() : nullptr;
    EXPECT_NE(a, nullptr);
    return a;
}

// Height relative to the part's direct parent, so it does not depend on where the object was
// placed. The path must exist in the template, because the result of Find is used at once.
float LocalY(GameObject* root, const char* path) { return root->transform()->Find(path)->localPosition().y; }

TEST_F(ObjectAnimationsTest, HiddenTurretRisesWithItsFlagAndSinksAgain) {
    GameObject* turret = Make(Actor("HiddenTurret"));
    Animator* animator = AnimatorOf(turret);
    ASSERT_NE(animator, nullptr);
    // The flag has not been touched yet, so this reads the resting pose the animator settles into
    // by itself.
    Engine::RunSeconds(0.5f);
    EXPECT_LT(LocalY(turret, "Turret"), -0.7f);  // out of sight under its lid
    animator->SetBool("activated", true);
    // Long enough for the whole rise: the next check allows only a thousandth of a unit, so a move
    // still under way would fail it.
    Engine::RunSeconds(1.3f);
    EXPECT_NEAR(LocalY(turret, "Turret"), 0.0f, 1e-3f);
    EXPECT_GT(turret->transform()->Find("HatchR")->localPosition().x, 0.5f);  // the lid is open
    animator->SetBool("activated", false);
    Engine::RunSeconds(1.3f);
    EXPECT_LT(LocalY(turret, "Turret"), -0.7f);
    // Sinking also has to bring the lid back: 0.21 is the closed position of this half, against
    // more than 0.5 when open.
    EXPECT_NEAR(turret->transform()->Find("HatchR")->localPosition().x, 0.21f, 1e-3f);
}

TEST_F(ObjectAnimationsTest, BridgeLiftAndHiddenFloorsPlayTheirStates) {
    GameObject* bridge = Make(Item("Bridge"));
    ASSERT_TRUE(AnimatorOf(bridge)->HasState(0, "BridgeActivation"));
    Engine::RunSeconds(0.2f);
    Transform* pivot = bridge->transform()->Find("Pivot");
    // The forward vector has length one, so a y above 0.9 means a tilt of more than about 64
    // degrees; a y of 0 below means level.
    EXPECT_GT(pivot->forward().y, 0.9f);  // upright: the gap stays open
    // The bridge and the lift are started by state name, while the hidden floors below are driven
    // by the "activated" flag.
    AnimatorOf(bridge)->Play("BridgeActivation");
    Engine::RunSeconds(1.5f);
    EXPECT_NEAR(pivot->forward().y, 0.0f, 1e-3f);  // lowered across the gap

    GameObject* lift = Make(Item("LiftHorizontal"));
    ASSERT_TRUE(AnimatorOf(lift)->HasState(0, "LiftActivation"));
    AnimatorOf(lift)->Play("LiftActivation");
    Engine::RunSeconds(2.05f);
    EXPECT_GT(LocalY(lift, "Platform"), 0.6f);
    // Time runs on from the same Play call, so the last check falls at 2.05 + 2.5 = 4.55 seconds,
    // when the platform has to be back down at 0.1.
    Engine::RunSeconds(2.5f);
    EXPECT_NEAR(LocalY(lift, "Platform"), 0.1f, 1e-3f);

    for (const char* name : {"ActivatableFloorHidden1", "ActivatableFloorHidden2"}) {
        SCOPED_TRACE(name);
        GameObject* floor = Make(Item(name));
        Engine::RunSeconds(0.2f);
        EXPECT_LT(LocalY(floor, "hatch_floor"), -0.9f);
        AnimatorOf(floor)->SetBool("activated", true);
        Engine::RunSeconds(1.6f);
        EXPECT_NEAR(LocalY(floor, "hatch_floor"), 0.0f, 1e-3f);  // the chest stands on the floor now
        // The cover has to slide aside as well, or the raised floor would come up underneath it.
        EXPECT_GT(floor->transform()->Find("hatch")->localPosition().x, 0.8f);
    }
}

TEST_F(ObjectAnimationsTest, ColumnsStartInTheirOwnPoseAndFlipWithTheFlag) {
    struct Case {
        const char* name;
        // Serves both as the flag value that must cause no movement and as the choice of the
        // expected height.
        bool startsUp;
    };
    for (Case c : {Case{"PuzzleActivatableColumnActive", true}, Case{"PuzzleActivatableColumnDisabled", false}}) {
        SCOPED_TRACE(c.name);
        GameObject* column = Make(Item(c.name));
        Animator* animator = AnimatorOf(column);
        ASSERT_NE(animator, nullptr);
        // Created, the column sets the flag to its initial state: nothing moves.
        animator->SetBool("activated", c.startsUp);
        Engine::RunSeconds(0.7f);
        // Up is 0.95 and down is 0.05. The active column reads 0.95 with the flag on and 0.05 once
        // it is off; the disabled one goes from 0.05 to 0.95.
        EXPECT_NEAR(LocalY(column, "MovingPart"), c.startsUp ? 0.95f : 0.05f, 1e-3f);
        animator->SetBool("activated", !c.startsUp);
        Engine::RunSeconds(0.7f);
        EXPECT_NEAR(LocalY(column, "MovingPart"), c.startsUp ? 0.05f : 0.95f, 1e-3f);
        Destroy(column);
    }
}

TEST_F(ObjectAnimationsTest, GeneratorAndComputerKnowTheirStates) {
    for (const char* name : {"ElectricGenerator", "ElectricGeneratorWithoutTerminal"}) {
        SCOPED_TRACE(name);
        // Opened before the object is made, so messages from loading count too, and opened anew
        // for each name, so one generator's messages are not charged to the other.
        LogCapture log;
        GameObject* generator = Make(Item(name));
        Animator* animator = AnimatorOf(generator);
        ASSERT_NE(animator, nullptr);
        Engine::RunSeconds(0.1f);
        animator->SetBool("highlighting", true);
        Engine::RunSeconds(0.3f);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Highlighting"));
        // "highlighting" stays on here, so "Activated" has to be reachable from the highlighted
        // state and win over it.
        animator->SetBool("activated", true);
        Engine::RunSeconds(0.3f);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Activated"));
        EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);  // every track found its target
        Destroy(generator);
    }
    LogCapture log;
    GameObject* computer = Make(Item("FinalBossComputer"));
    ASSERT_NE(AnimatorOf(computer), nullptr);
    // No flag is set on the computer: one second of its default animation has to run without a
    // warning or error.
    Engine::RunSeconds(1.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

TEST_F(ObjectAnimationsTest, ActorsAnimateTheirModelInsideTheBody) {
    // The controllers turn "Body" to face; the animator on it moves only the model inside, so the two
    // never fight over the body's rotation.
    struct Case {
        std::string path;
        // Each must exist on layer 0; they are played in this order, a quarter of a second apiece.
        std::vector<const char*> states;
    };
    std::vector<Case> cases = {
        {Actor("Player"), {"Idle", "Run", "Jump", "Die", "Fall", "SwordAttack", "PistolShot", "BombThrow"}},
        {Actor("Turret"), {"Idle", "Attack"}},
        {Actor("Laser"), {"Idle", "Attack"}}};
    for (const char* name : {"EnemyMelee", "EnemyMoveLineAndShot", "EnemySaw", "EnemyJumping", "EnemyFlying", "Boss1", "Boss2",
                             "Boss3", "Boss4", "Boss5", "Boss6", "Boss7", "BossFinal"})
        cases.push_back({Actor(name), {"Idle", "Attack"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        GameObject* actor = Make(c.path);
        ASSERT_NE(actor, nullptr);
        Transform* body = actor->transform()->Find("Body");
        ASSERT_NE(body, nullptr);
        // For these actors the animator sits on "Body", not on the root, so AnimatorOf would not
        // find it.
        auto* animator = body->gameObject()->GetComponent<Animator>();
        ASSERT_NE(animator, nullptr);
        Engine::Step(0);  // a patrol faces its first direction when it starts; the animations come after
        Quaternion facing = body->localRotation();
        for (const char* stateName : c.states) {
            EXPECT_TRUE(animator->HasState(0, stateName)) << stateName;
            // The zeros are the layer and the start time, so each state plays from its beginning.
            animator->Play(stateName, 0, 0);
            Engine::RunSeconds(0.25f);
        }
        // Compared without a tolerance after all states have played, which for the player is 8 ×
        // 0.25 = 2 seconds. A single track that turns "Body" itself would show up here.
        EXPECT_EQ(body->localRotation(), facing);
        EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);  // every track found its target
        Destroy(actor);
    }
    // Walking flips the player between idle and run by the flag the controller sets.
    GameObject* player = Make(Actor("Player"));
    // Used without checks, since the loop above has already asserted that the player has a "Body"
    // with an animator.
    auto* animator = player->transform()->Find("Body")->gameObject()->GetComponent<Animator>();
    animator->SetBool("run", true);
    Engine::RunSeconds(0.3f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Run"));
    animator->SetBool("run", false);
    Engine::RunSeconds(0.3f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

}  // namespace
