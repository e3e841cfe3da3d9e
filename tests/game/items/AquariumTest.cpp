// The aquarium: the fish's wandering and the thrown feed.
#include "../combat/CombatFixture.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/ArtilleryBulletController.h"
#include "game/items/FishMovingController.h"
#include "game/items/ThrowFishFeedAbility.h"

namespace {

class AquariumTest : public CombatTest {
protected:
    // A fish as the aquarium holds one: kinematic, a trigger sphere, the model under "Body".
    FishMovingController* Fish(Vector3 at, Quaternion rotation = Rotation::Identity()) {
        GameObject* go = GameObject::Create("Fish");
        go->transform()->SetPosition(at);
        go->transform()->SetRotation(rotation);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        rb->SetUseGravity(false);
        auto* sphere = go->AddComponent<SphereCollider>();
        sphere->SetIsTrigger(true);
        sphere->SetRadius(0.06f);
        GameObject::Create("Body", go->transform());
        return go->AddComponent<FishMovingController>();
    }
    static void Wall(Vector3 at, Vector3 size) {
        GameObject* go = GameObject::Create("Glass");
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->SetSize(size);
    }
};

}  // namespace

TEST_F(AquariumTest, FishTurnOnlyWhenTheGlassIsWithinHalfAUnit) {
    for (float gap : {0.4f, 0.6f}) {
        Engine::Reset();
        Random::InitState(7);
        FishMovingController* fish = Fish({0, 0, 0});
        Wall({gap + 0.01f, 0, 0}, {0.02f, 2, 2});  // its near face `gap` ahead along +X
        StepFixed();  // the fish starts
        // Headings come from the root's sides: flat, unit length.
        EXPECT_NEAR(fish->currentDirection().y, 0, 1e-6f);
        EXPECT_NEAR(VectorMath::Magnitude(fish->currentDirection()), 1, 1e-5f);

        // Point it at the wall and take one physics step.
        fish->ChangeDirection({1, 0, 0});
        while (fish->currentDirection().x < 0.5f) fish->ChangeDirection({1, 0, 0});
        Vector3 before = fish->transform()->position();
        StepFixed();
        Vector3 moved = fish->transform()->position() - before;
        if (gap < FishMovingController::LookAhead) {
            EXPECT_NEAR(VectorMath::Magnitude(moved), 0, 1e-6f) << "a fish before the glass stays for the step";
        } else {
            EXPECT_NEAR(moved.x, 1.5f * Time::kFixedDeltaTime, 1e-4f) << "the glass is still too far to turn it";
            EXPECT_NEAR(fish->currentDirection().x, 1, 1e-5f);
        }
        // The body faces the heading; the root does not turn.
        Vector3 facing = fish->transform()->Find("Body")->forward();
        EXPECT_NEAR(glm::dot(facing, fish->currentDirection()), 1, 1e-4f);
        EXPECT_NEAR(glm::dot(fish->transform()->forward(), Vec3::forward), 1, 1e-5f);
    }
}

TEST_F(AquariumTest, HeadingsTurnTowardTheRootsSidesByAtMostTheLimit) {
    using F = FishMovingController;
    // Within the limit the heading becomes the side; beyond it, it turns by the limit.
    Vector3 side = F::RotateTowards({0, 0, 1}, {1, 0, 0}, 2.0f);
    EXPECT_NEAR(side.x, 1, 1e-5f);
    Vector3 part = F::RotateTowards({0, 0, 2}, {1, 0, 0}, Mathf::PI / 4);
    EXPECT_NEAR(VectorMath::Magnitude(part), 2, 1e-5f) << "the length is kept";
    EXPECT_NEAR(VectorMath::Angle({0, 0, 1}, part), 45, 1e-3f);
    // Opposite: turned about the vertical, staying flat.
    Vector3 back = F::RotateTowards({1, 0, 0}, {-1, 0, 0}, Mathf::PI / 2);
    EXPECT_NEAR(back.y, 0, 1e-6f);
    EXPECT_NEAR(VectorMath::Angle({1, 0, 0}, back), 90, 1e-3f);
    // A zero heading stays zero; in a turned tank the sides are the tank's.
    EXPECT_EQ(F::RotateTowards({0, 0, 0}, {1, 0, 0}, 1), Vector3(0, 0, 0));
    FishMovingController* fish = Fish({0, 0, 0}, Rotation::Euler(0, 90, 0));
    StepFixed();
    for (int i = 0; i < 20; ++i) {
        fish->ChangeDirection({Random::Range(-1.0f, 1.0f), 0, Random::Range(-1.0f, 1.0f)});
        EXPECT_NEAR(fish->currentDirection().y, 0, 1e-6f);
    }
}

TEST_F(AquariumTest, FeedFliesInAnArcToItsPointAndLandsThere) {
    GameObject* aquarium = Make(R"({"name": "Tank", "components": [
        {"type": "ThrowFishFeedAbility", "_fishFeedPrefab": "templates/projectiles/FishFeed"}]})");
    ASSERT_NE(aquarium, nullptr);
    Wall({0, -0.5f, 0}, {20, 1, 20});  // the floor
    auto* ability = aquarium->GetComponent<ThrowFishFeedAbility>();
    Vector3 from{3, 0.5f, 1}, to{0, 0, -2};
    ability->Throw(from, to);
    GameObject* feed = GameObject::Find("FishFeed");
    ASSERT_NE(feed, nullptr);
    EXPECT_EQ(feed->transform()->position(), from);
    auto* shot = feed->GetComponent<ArtilleryBulletController>();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->MaxDistance, 99);
    EXPECT_EQ(shot->targetPosition(), to);
    Ref<GameObject> alive(feed);
    float highest = from.y;
    Vector3 last = from;
    for (int i = 0; i < 120 && alive; ++i) {
        StepFixed();
        if (!alive) break;
        last = alive->transform()->position();
        highest = std::max(highest, last.y);
    }
    EXPECT_FALSE(alive) << "the feed lands and goes";
    EXPECT_GT(highest, from.y + 0.5f) << "it flies in an arc";
    EXPECT_NEAR(last.x, to.x, 0.3f);
    EXPECT_NEAR(last.z, to.z, 0.3f);

    // A template without a projectile throws nothing and says so.
    GameObject* broken = Make(R"({"name": "Tank2", "components": [
        {"type": "ThrowFishFeedAbility", "_fishFeedPrefab": "templates/drops/Gear"}]})");
    broken->GetComponent<ThrowFishFeedAbility>()->Throw(from, to);
    StepFixed();
    EXPECT_EQ(GameObject::Find("Gear"), nullptr);
}
