#include "PhysicsTestSupport.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Moves its object along +X by 0.1 each fixed step from x = -2, by one of the two ways code moves bodies.
class Slider : public Component {
public:
    explicit Slider(bool useMovePosition) : _useMovePosition(useMovePosition) {}
    void FixedUpdate() override {
        ++_steps;
        Vector3 p{-2.0f + 0.1f * static_cast<float>(_steps), 0, 0};
        if (_useMovePosition)
            GetComponent<Rigidbody>()->MovePosition(p);
        else
            transform()->SetPosition(p);
    }

private:
    bool _useMovePosition;
    int _steps = 0;
};

}  // namespace

// A unit box trigger at the origin and a sphere of radius 0.25 sliding through it on a kinematic body:
// they overlap from x = -0.7 (step 13) to x = 0.7 (step 27), so the exit comes with step 28.
struct PassCase {
    const char* name;
    bool moverIsTrigger;  // the moving sphere is the trigger and the box is solid
    bool useMovePosition;
};

class TriggerPass : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(TriggerPass, KinematicBodyEntersAndExitsOnceOnTheRightSteps) {
    const PassCase& c = GetParam();
    GameObject* gate = Box("gate", {0, 0, 0}, {1, 1, 1}, !c.moverIsTrigger);
    Listen(gate);
    GameObject* mover = GameObject::Create("mover");
    mover->transform()->SetPosition({-2, 0, 0});
    mover->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* sphere = mover->AddComponent<SphereCollider>();
    sphere->SetRadius(0.25f);
    sphere->SetIsTrigger(c.moverIsTrigger);
    mover->AddComponent<Slider>(c.useMovePosition);
    Listen(mover);

    StepTimes(40);

    EXPECT_THAT(events, ElementsAre("gate enter mover @13", "mover enter gate @13", "gate exit mover @28", "mover exit gate @28"));
}

INSTANTIATE_TEST_SUITE_P(Ways, TriggerPass,
                         ::testing::Values(PassCase{"StaticTriggerMovePosition", false, true},
                                           PassCase{"StaticTriggerTransformMoved", false, false},
                                           PassCase{"MovingTriggerPastSolidBox", true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// Overlaps with a sphere on either side are exact: a box's corner is not rounded off by the physics
// margin (0.04, which would keep a ball 0.03 short of touching along the diagonal) and a capsule's cap
// is a half sphere. Each case puts a sphere of radius 0.25 on a kinematic body 0.01 inside or outside
// touching distance of a shape at the origin.
TEST_F(PhysicsTest, SphereOverlapsAreExactAtCornersAndCaps) {
    const Vector3 diagonal = glm::normalize(Vector3{1, 1, 1});
    struct Case {
        const char* what;
        int shape;  // 0 unit box, 1 sphere of radius 0.5, 2 capsule of radius 0.25 and height 1 along Y
        bool sphereIsTrigger;
        Vector3 ball;
        bool touches;
    };
    const Case cases[] = {
        {"ball by the box corner", 0, true, Vector3(0.5f) + diagonal * 0.24f, true},
        {"ball off the box corner", 0, true, Vector3(0.5f) + diagonal * 0.26f, false},
        {"box trigger, ball by its corner", 0, false, Vector3(0.5f) + diagonal * 0.24f, true},
        {"box trigger, ball off its corner", 0, false, Vector3(0.5f) + diagonal * 0.26f, false},
        {"ball by the sphere", 1, true, {0.74f, 0, 0}, true},
        {"ball off the sphere", 1, true, {0.76f, 0, 0}, false},
        {"ball over the capsule's cap", 2, true, {0, 0.74f, 0}, true},
        {"ball above the capsule's cap", 2, true, {0, 0.76f, 0}, false},
        {"ball beside the capsule", 2, true, {0.49f, 0.1f, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* shape = GameObject::Create("shape");
        if (c.shape == 0) {
            shape->AddComponent<BoxCollider>()->SetIsTrigger(!c.sphereIsTrigger);
        } else if (c.shape == 1) {
            shape->AddComponent<SphereCollider>()->SetRadius(0.5f);
        } else {
            auto* capsule = shape->AddComponent<CapsuleCollider>();
            capsule->SetRadius(0.25f);
            capsule->SetHeight(1);
        }
        GameObject* ball = GameObject::Create("ball");
        ball->transform()->SetPosition(c.ball);
        ball->AddComponent<Rigidbody>()->SetIsKinematic(true);
        auto* sphere = ball->AddComponent<SphereCollider>();
        sphere->SetRadius(0.25f);
        sphere->SetIsTrigger(c.sphereIsTrigger);
        events.clear();
        Listen(ball);
        StepOnce();
        if (c.touches)
            EXPECT_THAT(events, ElementsAre(::testing::StartsWith("ball enter shape")));
        else
            EXPECT_THAT(events, IsEmpty());
        Destroy(shape);
        Destroy(ball);
        StepOnce();
    }
}

TEST_F(PhysicsTest, OverlapWithoutAnyRigidbodyReportsNothing) {
    GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* crate = Box("crate", {5, 0, 0}, {1, 1, 1});
    Listen(zone);
    Listen(crate);
    StepOnce();
    crate->transform()->SetPosition({0, 0, 0});
    StepTimes(3);
    EXPECT_THAT(events, IsEmpty());

    // Giving the crate a body makes the same overlap count.
    crate->AddComponent<Rigidbody>()->SetIsKinematic(true);
    StepOnce();
    EXPECT_THAT(events, ElementsAre("zone enter crate @5", "crate enter zone @5"));
}

TEST_F(PhysicsTest, TwoTriggersOverlapWhenOneHasABody) {
    GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* shot = Box("shot", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, true);
    shot->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Listen(zone);
    Listen(shot);
    StepTimes(3);
    EXPECT_THAT(events, ElementsAre("zone enter shot @1", "shot enter zone @1"));
}

// Switching a trigger off under something that stands in it: the trigger side hears nothing more, the
// other side hears its exit at once (the leaving collider is still valid in that call).
TEST_F(PhysicsTest, DeactivatedTriggerSendsOnlyTheOtherSideItsExit) {
    GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* player = Box("player", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    player->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Listen(zone);
    Listen(player);
    StepOnce();
    ASSERT_THAT(events, ElementsAre("zone enter player @1", "player enter zone @1"));
    events.clear();

    zone->SetActive(false);
    EXPECT_THAT(events, ElementsAre("player exit zone @1"));
    StepTimes(3);
    EXPECT_THAT(events, ElementsAre("player exit zone @1"));

    events.clear();
    zone->SetActive(true);
    StepOnce();
    EXPECT_THAT(events, ElementsAre("player enter zone @5", "zone enter player @5"));
}

TEST_F(PhysicsTest, DestroyedTriggerSendsTheExitAtTheEndOfTheFrame) {
    GameObject* chest = Box("chest", {0, 0, 0}, {2, 2, 2}, true);
    chest->AddComponent<BoxCollider>()->SetSize({1, 0.2f, 1});  // the solid part stays
    GameObject* player = Box("player", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    player->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Listen(player);
    StepOnce();
    events.clear();

    // The usual case: only the chest's trigger collider goes, the object stays.
    Destroy(chest->GetComponent<BoxCollider>());
    EXPECT_THAT(events, IsEmpty());  // destruction waits for the end of the frame
    StepOnce();
    EXPECT_THAT(events, ElementsAre("player exit chest @2"));
    StepTimes(2);
    EXPECT_THAT(events, ElementsAre("player exit chest @2"));
}

// A shot that removes what it hits and then itself, as projectiles do. Destroying takes effect at the
// end of the frame, so a shot touching two boxes in one step handles both; deactivating is at once, so
// a shot switched off in its first callback hears nothing about the second box.
TEST_F(PhysicsTest, CallbacksMayDestroyAndDeactivateWhatTheyTouch) {
    class Shot : public Component {
    public:
        Shot(bool deactivate, int* touches) : _deactivate(deactivate), _touches(touches) {}
        void OnTriggerEnter(Collider& other) override {
            ++*_touches;
            Destroy(other.gameObject());
            if (_deactivate)
                gameObject()->SetActive(false);
            else
                Destroy(gameObject());
        }

    private:
        bool _deactivate;
        int* _touches;
    };
    for (bool deactivate : {false, true}) {
        int touches = 0;
        Engine::Reset();
        Box("a", {0, 0, 0}, {1, 1, 1});
        Box("b", {0.3f, 0, 0}, {1, 1, 1});
        GameObject* shot = Box("shot", {0.1f, 0, 0}, {0.2f, 0.2f, 0.2f}, true);
        shot->AddComponent<Rigidbody>()->SetIsKinematic(true);
        shot->AddComponent<Shot>(deactivate, &touches);
        StepOnce();
        EXPECT_EQ(touches, deactivate ? 1 : 2);
        StepTimes(2);
        EXPECT_EQ(GameObject::Find("a"), nullptr);
        EXPECT_EQ(GameObject::Find("b") == nullptr, !deactivate);
    }
}

TEST_F(PhysicsTest, CallbacksReachDisabledComponentsAndTheBodyOfAChildCollider) {
    GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    ContactLog* zoneLog = Listen(zone);
    zoneLog->SetEnabled(false);
    GameObject* player = GameObject::Create("player");
    player->transform()->SetPosition({5, 0, 0});
    player->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Listen(player);
    GameObject* feet = Box("feet", {5, 0, 0}, {0.5f, 0.5f, 0.5f});
    feet->transform()->SetParent(player->transform());
    Listen(feet);
    StepOnce();
    player->transform()->SetPosition({0, 0, 0});
    StepOnce();
    EXPECT_THAT(events, ElementsAre("zone enter feet @2", "feet enter zone @2", "player enter zone @2"));
}

TEST_F(PhysicsTest, SceneUnloadSendsNoCallbacks) {
    GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* player = Box("player", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    player->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Listen(zone);
    Listen(player);
    StepOnce();
    events.clear();
    Engine::Reset();
    EXPECT_THAT(events, IsEmpty());
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vec3::down, 10, Physics::AllLayers, QueryTriggerInteraction::Collide).has_value());
}

TEST_F(PhysicsTest, CollisionEnterOnceForEachSideWhenABodyLands) {
    GameObject* floor = Floor();
    ContactLog* floorLog = Listen(floor);
    GameObject* crate = Box("crate", {0, 2, 0}, {1, 1, 1});
    auto* crateBody = crate->AddComponent<Rigidbody>();
    ContactLog* log = Listen(crate);
    StepTimes(150);  // falls, lands, rests

    ASSERT_EQ(events.size(), 2u) << ::testing::PrintToString(events);
    EXPECT_EQ(events[0].substr(0, 19), "floor collide crate");
    EXPECT_EQ(events[1].substr(0, 19), "crate collide floor");
    ASSERT_EQ(log->collisions.size(), 1u);
    const Collision& hit = log->collisions[0];
    EXPECT_EQ(hit.gameObject, floor);
    EXPECT_EQ(hit.rigidbody, nullptr);
    // Fell 1.5: about 5.4 units/s, seen from the crate the floor comes up at it.
    EXPECT_NEAR(hit.relativeVelocity.y, 5.4f, 0.3f);
    ASSERT_FALSE(hit.contacts.empty());
    for (const ContactPoint& p : hit.contacts) {
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);
        EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
        EXPECT_EQ(p.thisCollider, crate->GetComponent<Collider>());
    }
    ASSERT_EQ(floorLog->collisions.size(), 1u);
    EXPECT_EQ(floorLog->collisions[0].gameObject, crate);
    EXPECT_EQ(floorLog->collisions[0].rigidbody, crateBody);

    // It slept on the floor all along the touch; waking it is no new touch, lifting it and letting it land
    // again is.
    ASSERT_TRUE(crateBody->IsSleeping());
    crateBody->WakeUp();
    StepTimes(5);
    EXPECT_EQ(events.size(), 2u) << ::testing::PrintToString(events);
    crate->transform()->SetPosition({0, 2, 0});
    StepTimes(100);
    EXPECT_EQ(events.size(), 4u) << ::testing::PrintToString(events);
}

// Resting pairs are not tested again each step; whatever changes on either side must still count.
TEST_F(PhysicsTest, RestingBodyInATriggerStillSeesChangesOnEitherSide) {
    Floor();
    GameObject* zone = Box("zone", {0, 0.5f, 0}, {3, 1, 3}, true);
    GameObject* crate = Box("crate", {0, 0.5f, 0}, {1, 1, 1});
    auto* body = crate->AddComponent<Rigidbody>();
    Listen(crate);
    StepTimes(200);
    ASSERT_TRUE(body->IsSleeping());
    std::erase_if(events, [](const std::string& e) { return e.find("collide") != std::string::npos; });
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].substr(0, 16), "crate enter zone");

    zone->GetComponent<BoxCollider>()->SetSize({0.5f, 1, 0.5f});
    zone->transform()->SetPosition({2, 0.5f, 0});
    StepOnce();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].substr(0, 15), "crate exit zone");
    EXPECT_TRUE(body->IsSleeping());

    crate->transform()->SetPosition({2, 0.5f, 0});  // code moves the sleeping crate into it
    StepOnce();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].substr(0, 16), "crate enter zone");
}

// A child collider that changes bodies while it stands in a trigger: the old body's object hears the
// exit, the new one the enter; the overlap itself goes on, so the child and the trigger hear nothing.
TEST_F(PhysicsTest, ColliderChangingBodiesMovesItsOverlapsAlong) {
    GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    Listen(zone);
    GameObject* first = GameObject::Create("first");
    first->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Listen(first);
    GameObject* second = GameObject::Create("second");
    second->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Listen(second);
    GameObject* bomb = Box("bomb", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    bomb->transform()->SetParent(first->transform());
    Listen(bomb);
    StepOnce();
    ASSERT_THAT(events, ElementsAre("zone enter bomb @1", "bomb enter zone @1", "first enter zone @1"));
    events.clear();

    bomb->transform()->SetParent(second->transform());
    StepOnce();
    EXPECT_THAT(events, ElementsAre("first exit zone @2", "second enter zone @2"));
    events.clear();

    Destroy(second->GetComponent<Rigidbody>());  // the bomb stays, static, and no body holds it now
    StepOnce();
    EXPECT_THAT(events, ElementsAre("second exit zone @3"));
    events.clear();
    StepOnce();  // static against static: the overlap no longer counts
    EXPECT_THAT(events, ElementsAre("zone exit bomb @4", "bomb exit zone @4"));
}
