// The animated templates move as the game logic drives them: by the flags and states it names.
#include "TemplateFixture.h"

#include "engine/animation/Animation.h"

#include <string>

namespace {

using ObjectAnimationsTest = TemplateFixture;

Animator* AnimatorOf(GameObject* go) {
    auto* a = go ? go->GetComponent<Animator>() : nullptr;
    EXPECT_NE(a, nullptr);
    return a;
}

float LocalY(GameObject* root, const char* path) { return root->transform()->Find(path)->localPosition().y; }

TEST_F(ObjectAnimationsTest, HiddenTurretRisesWithItsFlagAndSinksAgain) {
    GameObject* turret = Make(Actor("HiddenTurret"));
    Animator* animator = AnimatorOf(turret);
    ASSERT_NE(animator, nullptr);
    Engine::RunSeconds(0.5f);
    EXPECT_LT(LocalY(turret, "Turret"), -0.7f);  // out of sight under its lid
    animator->SetBool("activated", true);
    Engine::RunSeconds(1.3f);
    EXPECT_NEAR(LocalY(turret, "Turret"), 0.0f, 1e-3f);
    EXPECT_GT(turret->transform()->Find("HatchR")->localPosition().x, 0.5f);  // the lid is open
    animator->SetBool("activated", false);
    Engine::RunSeconds(1.3f);
    EXPECT_LT(LocalY(turret, "Turret"), -0.7f);
    EXPECT_NEAR(turret->transform()->Find("HatchR")->localPosition().x, 0.21f, 1e-3f);
}

TEST_F(ObjectAnimationsTest, BridgeLiftAndHiddenFloorsPlayTheirStates) {
    GameObject* bridge = Make(Item("Bridge"));
    ASSERT_TRUE(AnimatorOf(bridge)->HasState(0, "BridgeActivation"));
    Engine::RunSeconds(0.2f);
    Transform* pivot = bridge->transform()->Find("Pivot");
    EXPECT_GT(pivot->forward().y, 0.9f);  // upright: the gap stays open
    AnimatorOf(bridge)->Play("BridgeActivation");
    Engine::RunSeconds(1.5f);
    EXPECT_NEAR(pivot->forward().y, 0.0f, 1e-3f);  // lowered across the gap

    GameObject* lift = Make(Item("LiftHorizontal"));
    ASSERT_TRUE(AnimatorOf(lift)->HasState(0, "LiftActivation"));
    AnimatorOf(lift)->Play("LiftActivation");
    Engine::RunSeconds(2.05f);
    EXPECT_GT(LocalY(lift, "Platform"), 0.6f);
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
        EXPECT_GT(floor->transform()->Find("hatch")->localPosition().x, 0.8f);
    }
}

TEST_F(ObjectAnimationsTest, ColumnsStartInTheirOwnPoseAndFlipWithTheFlag) {
    struct Case {
        const char* name;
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
        LogCapture log;
        GameObject* generator = Make(Item(name));
        Animator* animator = AnimatorOf(generator);
        ASSERT_NE(animator, nullptr);
        Engine::RunSeconds(0.1f);
        animator->SetBool("highlighting", true);
        Engine::RunSeconds(0.3f);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Highlighting"));
        animator->SetBool("activated", true);
        Engine::RunSeconds(0.3f);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Activated"));
        EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);  // every track found its target
        Destroy(generator);
    }
    LogCapture log;
    GameObject* computer = Make(Item("FinalBossComputer"));
    ASSERT_NE(AnimatorOf(computer), nullptr);
    Engine::RunSeconds(1.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

}  // namespace
