#include "PhysicsTestSupport.h"

namespace {

struct RestCase {
    const char* name;
    float expectedHeight;
    GameObject* (*make)();
};

GameObject* DropBox() {
    GameObject* go = GameObject::Create("box");
    go->transform()->SetPosition({0.3f, 3, -0.2f});
    go->transform()->SetEulerAngles({0, 30, 0});
    go->AddComponent<BoxCollider>();
    go->AddComponent<Rigidbody>();
    return go;
}

GameObject* DropScaledBox() {
    GameObject* go = DropBox();
    go->transform()->SetLocalScale({2, 0.5f, 2});
    return go;
}

GameObject* DropSphere() {
    GameObject* go = GameObject::Create("ball");
    go->transform()->SetPosition({0, 2, 0});
    go->AddComponent<SphereCollider>()->SetRadius(0.25f);
    go->AddComponent<Rigidbody>()->SetMass(3);
    return go;
}

// An upright capsule that cannot tip over: the player.
GameObject* DropCapsule() {
    GameObject* go = GameObject::Create("player");
    go->transform()->SetPosition({1, 4, 1});
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.6f);
    capsule->SetCenter({0, 0.8f, 0});
    go->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
    return go;
}

// A body on a parent with two child boxes stacked: it rests on the lower one.
GameObject* DropCompound() {
    GameObject* go = GameObject::Create("stack");
    go->transform()->SetPosition({0, 5, 0});
    go->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
    for (float y : {0.5f, 1.5f}) {
        GameObject* part = GameObject::Create("part", go->transform());
        part->transform()->SetLocalPosition({0, y, 0});
        part->AddComponent<BoxCollider>();
    }
    return go;
}

}  // namespace

class BodyRest : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(BodyRest, DroppedBodyComesToRestOnTheFloor) {
    Floor();
    GameObject* go = GetParam().make();
    auto* body = go->GetComponent<Rigidbody>();
    Vector3 start = go->transform()->position();
    StepTimes(200);  // 4 s
    Vector3 p = go->transform()->position();
    EXPECT_NEAR(p.y, GetParam().expectedHeight, 0.02f);
    EXPECT_NEAR(p.x, start.x, 0.02f);
    EXPECT_NEAR(p.z, start.z, 0.02f);
    EXPECT_LT(glm::length(body->velocity()), 0.05f);
    StepTimes(150);
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_NEAR(go->transform()->position().y, GetParam().expectedHeight, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, BodyRest,
                         ::testing::Values(RestCase{"Box", 0.5f, DropBox}, RestCase{"ScaledBox", 0.25f, DropScaledBox},
                                           RestCase{"Sphere", 0.25f, DropSphere}, RestCase{"Capsule", 0.0f, DropCapsule},
                                           RestCase{"ChildCollidersOfOneBody", 0.0f, DropCompound}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PhysicsTest, BouncinessDecidesHowHighABallComesBack) {
    struct Case {
        float bounciness;
        float minRebound, maxRebound;  // highest point after the first contact, dropped from 2
    };
    for (Case c : {Case{0.0f, 0.0f, 0.3f}, Case{0.8f, 0.9f, 1.6f}}) {
        SCOPED_TRACE(c.bounciness);
        Engine::Reset();
        Floor();
        GameObject* ball = DropSphere();
        ball->GetComponent<Rigidbody>()->SetBounciness(c.bounciness);
        bool touched = false;
        float highest = 0;
        for (int i = 0; i < 150; ++i) {
            StepOnce();
            float y = ball->transform()->position().y;
            touched |= y < 0.3f;
            if (touched) highest = std::max(highest, y);
        }
        ASSERT_TRUE(touched);
        EXPECT_GE(highest, c.minRebound);
        EXPECT_LE(highest, c.maxRebound);
    }
}

TEST_F(PhysicsTest, FrozenHeightHoldsUnderImpulsesForcesAndVelocity) {
    Floor();
    GameObject* go = GameObject::Create("jumper");
    go->transform()->SetPosition({0, 2, 0});
    go->AddComponent<SphereCollider>();
    auto* body = go->AddComponent<Rigidbody>();
    body->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    for (int i = 0; i < 50; ++i) {
        body->AddForce({0.1f, i % 2 ? 20.0f : -20.0f, 0}, ForceMode::Impulse);
        body->AddForce({0, -100, 0}, ForceMode::Force);
        body->AddTorque({3, 1, 2}, ForceMode::Impulse);
        if (i == 25) body->SetVelocity({0, -8, 0});
        StepOnce();
        ASSERT_FLOAT_EQ(go->transform()->position().y, 2.0f) << "step " << i;
    }
    EXPECT_GT(go->transform()->position().x, 1.0f);  // the sideways impulses did move it
    EXPECT_EQ(body->velocity().y, 0.0f);
    EXPECT_EQ(glm::length(body->angularVelocity()), 0.0f);
    EXPECT_NEAR(Rotation::Angle(go->transform()->rotation(), Rotation::Identity()), 0.0f, 1e-3f);

    // Unfrozen it falls to the floor; MovePosition still places a frozen body anywhere.
    body->SetVelocity(Vec3::zero);
    body->SetConstraints(RigidbodyConstraints::None);
    StepTimes(100);
    EXPECT_NEAR(go->transform()->position().y, 0.5f, 0.02f);
    body->SetConstraints(RigidbodyConstraints::FreezePositionY);
    body->MovePosition({0, 3, 0});
    StepTimes(5);
    EXPECT_FLOAT_EQ(go->transform()->position().y, 3.0f);
}

TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirRules) {
    struct Case {
        ForceMode mode;
        float expectedVx;  // for (4, 0, 0) on a body of mass 2 over one step
    };
    for (Case c : {Case{ForceMode::Force, 4.0f / 2 * 0.02f}, Case{ForceMode::Acceleration, 4.0f * 0.02f},
                   Case{ForceMode::Impulse, 4.0f / 2}, Case{ForceMode::VelocityChange, 4.0f}}) {
        Engine::Reset();
        GameObject* go = GameObject::Create("b");
        go->AddComponent<SphereCollider>();
        auto* body = go->AddComponent<Rigidbody>();
        body->SetMass(2);
        body->SetUseGravity(false);
        StepOnce();
        body->AddForce({4, 0, 0}, c.mode);
        EXPECT_EQ(body->velocity().x, 0.0f);  // applied at the step, not at the call
        StepOnce();
        EXPECT_NEAR(body->velocity().x, c.expectedVx, 1e-4f) << static_cast<int>(c.mode);
    }

    // Torque: a sphere of mass 2 and radius 0.5 has the inertia 0.4·m·r² = 0.2 about every axis.
    GameObject* go = GameObject::Create("spinner");
    go->AddComponent<SphereCollider>();
    auto* body = go->AddComponent<Rigidbody>();
    body->SetMass(2);
    body->SetUseGravity(false);
    body->SetAngularDrag(0);
    body->AddTorque({0, 1, 0}, ForceMode::Impulse);
    StepOnce();
    EXPECT_NEAR(body->angularVelocity().y, 5.0f, 1e-3f);
    body->AddTorque({0, -3, 0}, ForceMode::VelocityChange);
    StepTimes(10);  // then 2 rad/s for 0.2 s: 0.1 + 0.4 rad about Y in all
    EXPECT_NEAR(body->angularVelocity().y, 2.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(Mathf::DeltaAngle(0, go->transform()->eulerAngles().y)), 0.5f * Mathf::Rad2Deg, 0.1f);
}

TEST_F(PhysicsTest, KinematicBodyPushesDynamicOnesAndIgnoresGravity) {
    Floor();
    GameObject* wall = Box("wall", {-2, 0.5f, 0}, {0.5f, 1, 3});
    auto* wallBody = wall->AddComponent<Rigidbody>();
    wallBody->SetIsKinematic(true);
    GameObject* crate = Box("crate", {0, 0.5f, 0}, {1, 1, 1});
    crate->AddComponent<Rigidbody>();
    StepTimes(20);
    for (int i = 1; i <= 75; ++i) {
        wallBody->MovePosition({-2 + 0.04f * static_cast<float>(i), 0.5f, 0});
        StepOnce();
    }
    EXPECT_NEAR(wall->transform()->position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(wall->transform()->position().y, 0.5f, 1e-4f);
    EXPECT_GT(crate->transform()->position().x, 1.5f);  // pushed ahead of the wall
}

TEST_F(PhysicsTest, RemovingTheBodyLeavesTheCollidersStatic) {
    GameObject* drop = Box("drop", {0, 5, 0}, {1, 1, 1});
    auto* body = drop->AddComponent<Rigidbody>();
    StepTimes(10);
    Destroy(body);
    StepOnce();  // the body goes at the end of this frame
    float height = drop->transform()->position().y;
    ASSERT_LT(height, 5.0f);
    StepTimes(10);
    EXPECT_EQ(drop->GetComponent<Rigidbody>(), nullptr);
    EXPECT_NEAR(drop->transform()->position().y, height, 0.01f);
    EXPECT_EQ(drop->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    auto hit = Physics::Raycast({0, 10, 0}, Vec3::down);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->gameObject(), drop);

    // And a falling body lands on the collider that stayed behind.
    GameObject* second = Box("second", {0, 8, 0}, {1, 1, 1});
    second->AddComponent<Rigidbody>();
    StepTimes(200);
    EXPECT_NEAR(second->transform()->position().y, height + 1, 0.03f);
}

TEST_F(PhysicsTest, SleepingBodyWakesWhenHitOrWoken) {
    Floor();
    GameObject* crate = Box("crate", {0, 0.5f, 0}, {1, 1, 1});
    auto* body = crate->AddComponent<Rigidbody>();
    StepOnce();
    body->Sleep();
    EXPECT_TRUE(body->IsSleeping());
    StepTimes(5);
    EXPECT_TRUE(body->IsSleeping());
    body->WakeUp();
    EXPECT_FALSE(body->IsSleeping());
    body->Sleep();
    body->AddForce({0, 5, 0}, ForceMode::VelocityChange);
    StepOnce();
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_GT(crate->transform()->position().y, 0.55f);
}

TEST_F(PhysicsTest, GravityCanBeChangedAndResetsWithTheEngine) {
    GameObject* ball = GameObject::Create("ball");
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    Physics::SetGravity({0, 0, 5});
    StepTimes(10);
    EXPECT_NEAR(ball->transform()->position().y, 0.0f, 1e-5f);
    EXPECT_GT(ball->transform()->position().z, 0.05f);
    Engine::Reset();
    EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
}

// A capsule, or a box standing square to the world, walked by MovePosition into a thin wall on layer 9,
// at a slant: with that layer among its blockers it stops at the wall's face and slides along it;
// without, the placed body sinks into the wall. A wall of a layer it is not blocked by, and a trigger,
// let it through. The wall is built along x, or across and turned a quarter round onto x.
TEST_F(PhysicsTest, MoveBlockersStopAPlacedBodyAtTheirFaceAndLetItSlide) {
    struct Case {
        int blockers, wallLayer;
        bool trigger;
        bool stopped;
        bool box = false;
        bool turnedWall = false;
    };
    for (Case c : {Case{1 << 9, 9, false, true}, Case{0, 9, false, false}, Case{1 << 9, 10, false, false},
                   Case{1 << 9, 9, true, false}, Case{1 << 9, 9, false, true, false, true}, Case{1 << 9, 9, false, true, true},
                   Case{1 << 9, 9, false, true, true, true}, Case{0, 9, false, false, true}, Case{1 << 9, 10, false, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.blockers << " " << c.wallLayer << " " << c.trigger << " box " << c.box << " turned "
                                        << c.turnedWall);
        Engine::Reset();
        Floor();
        GameObject* wall = Box("wall", {0, 0.75f, 2.15f}, c.turnedWall ? Vector3(0.3f, 1.5f, 10) : Vector3(10, 1.5f, 0.3f),
                               c.trigger, c.wallLayer);
        if (c.turnedWall) wall->transform()->SetRotation(Rotation::AngleAxis(90, Vec3::up));
        GameObject* walker = GameObject::Create("walker");
        walker->transform()->SetPosition({0, 0.05f, 0});
        if (c.box) {
            auto* box = walker->AddComponent<BoxCollider>();
            box->SetSize({0.56f, 0.9f, 0.56f});
            box->SetCenter({0, 0.45f, 0});
        } else {
            auto* capsule = walker->AddComponent<CapsuleCollider>();
            capsule->SetRadius(0.28f);
            capsule->SetHeight(0.9f);
            capsule->SetCenter({0, 0.45f, 0});
        }
        auto* body = walker->AddComponent<Rigidbody>();
        body->SetConstraints(RigidbodyConstraints::FreezeRotation);
        body->SetMoveBlockers(c.blockers);
        StepTimes(5);
        for (int i = 0; i < 100; ++i) {  // 2 s at 3.5 units/s, half of it into the wall
            body->MovePosition(body->position() + Vector3(0.5f, 0, 0.866f) * 3.5f * Time::kFixedDeltaTime);
            StepOnce();
        }
        Vector3 p = walker->transform()->position();
        if (c.stopped) {
            EXPECT_NEAR(p.z, 2.0f - 0.28f, 0.02f);
            EXPECT_GT(p.x, 2.5f);  // slid on along the wall
        } else {
            EXPECT_GT(p.z, 2.0f - 0.28f + 0.05f);
        }
    }
}

// Boxes that cannot turn, square to the world (walking actors, crates with frozen rotation), meet the
// floor, a wall and each other as solid blocks: one slides to a stop by friction at the floor's height, one
// shoved into a wall stops at its face, and one that runs into another hands its speed on without the two
// sinking into each other or into the floor.
TEST_F(PhysicsTest, BoxesThatCannotTurnSlideRubAndPushAsSolidBlocks) {
    Floor();
    Box("wall", {0, 1, 3.25f}, {10, 2, 0.5f});
    auto block = [](const char* name, Vector3 at, Vector3 velocity) {
        GameObject* go = Box(name, at, {1, 1, 1});
        auto* body = go->AddComponent<Rigidbody>();
        body->SetConstraints(RigidbodyConstraints::FreezeRotation);
        body->SetVelocity(velocity);
        return go;
    };
    GameObject* slider = block("slider", {-6, 0.5f, -6}, {3, 0, 0});
    GameObject* shoved = block("shoved", {0, 0.5f, 0}, {0, 0, 6});
    GameObject* striker = block("striker", {-4, 0.5f, -3}, {4, 0, 0});
    GameObject* struck = block("struck", {-2, 0.5f, -3}, {0, 0, 0});
    StepTimes(150);
    for (GameObject* go : {slider, shoved, striker, struck}) {
        SCOPED_TRACE(go->name);
        EXPECT_NEAR(go->transform()->position().y, 0.5f, 0.01f);
        EXPECT_LT(glm::length(go->GetComponent<Rigidbody>()->velocity()), 0.01f);
    }
    // Friction 0.6 on each side, 0.36 together: 3 units/s stop within v² / (2·0.36·g) = 1.27.
    EXPECT_NEAR(slider->transform()->position().x, -6 + 1.27f, 0.06f);
    EXPECT_NEAR(shoved->transform()->position().z, 2.5f, 0.01f);
    const float struckAt = struck->transform()->position().x;
    EXPECT_GT(struckAt, -2 + 0.2f);
    EXPECT_GT(striker->transform()->position().x, -4 + 0.9f);
    EXPECT_GE(struckAt - striker->transform()->position().x, 1 - 0.01f);
}
