/*
 * Turns a JSON template into a live object with Template::Parse and Instantiate, reads the fields
 * back through the components' getters, then drops the object on a floor to see that the
 * simulation uses them too.
 */
#include "PhysicsTestSupport.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Template.h"

TEST_F(PhysicsTest, TemplatesBuildBodiesAndCollidersFromTheirFields) {
    Physics::Initialize();
    auto bombTemplate = Template::Parse(R"({"name": "Bomb", "components": [
        {"type": "Rigidbody", "mass": 2, "drag": 0.5, "freezeRotationX": true, "freezeRotationZ": true},
        {"type": "SphereCollider", "radius": 0.25, "center": {"x": 0, "y": 0.25, "z": 0}},
        {"type": "CapsuleCollider", "isTrigger": true, "radius": 1, "height": 3, "direction": 2}]})",
                                        "templates/Bomb.json");
    ASSERT_NE(bombTemplate, nullptr);
    Floor();
    GameObject* bomb = Instantiate(bombTemplate.get(), {0, 3, 0}, Rotation::Identity());

    auto* body = bomb->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mass(), 2.0f);
    EXPECT_EQ(body->drag(), 0.5f);
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    auto* fuse = bomb->GetComponent<CapsuleCollider>();
    ASSERT_NE(fuse, nullptr);
    EXPECT_TRUE(fuse->isTrigger());
    EXPECT_EQ(fuse->direction(), 2);
    EXPECT_EQ(bomb->GetComponent<SphereCollider>()->radius(), 0.25f);
    EXPECT_STREQ(ComponentRegistry::NameOf(*fuse), "CapsuleCollider");

    StepTimes(200);
    // The floor's top is at 0, and the sphere's lowest point is 0.25 - 0.25 = 0 in the bomb's own
    // space. The capsule must stay a trigger for this: solid, its radius of 1 would hold the bomb
    // well above.
    EXPECT_NEAR(bomb->transform()->position().y, 0.0f, 0.02f);  // the sphere's bottom is the object's origin
}
