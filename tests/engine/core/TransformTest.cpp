#include "support/Recorder.h"

#include <gtest/gtest.h>

namespace {
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

TEST_F(EngineTest, YawIsClockwiseSeenFromAbove) {
    Transform* t = GameObject::Create("t")->transform();
    t->SetEulerAngles({0, 90, 0});
    ExpectNear(t->forward(), Vec3::right);
    ExpectNear(t->right(), Vec3::back);
    t->SetEulerAngles({0, 180, 0});
    ExpectNear(t->forward(), Vec3::back);
    EXPECT_NEAR(t->eulerAngles().y, 180.0f, 1e-3f);
    // Pitch down tips forward towards -Y.
    t->SetEulerAngles({30, 0, 0});
    EXPECT_LT(t->forward().y, 0.0f);
    EXPECT_NEAR(t->eulerAngles().x, 30.0f, 1e-3f);
}

TEST_F(EngineTest, SignedAngleSign) {
    EXPECT_NEAR(VectorMath::SignedAngle(Vec3::forward, Vec3::right, Vec3::up), 90.0f, 1e-3f);
    EXPECT_NEAR(VectorMath::SignedAngle(Vec3::forward, Vec3::left, Vec3::up), -90.0f, 1e-3f);
    EXPECT_NEAR(VectorMath::SignedAngle(Vec3::forward, Vec3::back, Vec3::up), 180.0f, 1e-3f);  // zero dot counts as positive
}

TEST_F(EngineTest, HierarchyWorldAndLocal) {
    Transform* parent = GameObject::Create("parent")->transform();
    parent->SetPosition({10, 0, 0});
    parent->SetEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    Transform* child = GameObject::Create("child", parent)->transform();
    child->SetLocalPosition({0, 0, 1});  // one unit along the parent's forward (+X), scaled by 2
    ExpectNear(child->position(), {12, 0, 0});
    ExpectNear(child->forward(), Vec3::right);

    child->SetParent(nullptr, true);
    ExpectNear(child->position(), {12, 0, 0});
    ExpectNear(child->lossyScale(), {2, 2, 2});
    child->SetParent(parent, false);
    ExpectNear(child->localScale(), {2, 2, 2});

    GameObject::Create("Gun", GameObject::Create("Body", parent)->transform());
    ASSERT_NE(parent->Find("Body/Gun"), nullptr);
    EXPECT_EQ(parent->Find("Body/Nope"), nullptr);

    Transform* looker = GameObject::Create("looker")->transform();
    looker->LookAt(Vector3(0, 0, -5));
    ExpectNear(looker->forward(), Vec3::back);
}

// Systems keep a transform's version to skip what did not move (physics bodies, batches, bounds). A
// reparent changes which versions make up a child's, and the version it then reads must still be new,
// whatever number the next change is handed.
TEST_F(EngineTest, AReparentedObjectNeverReadsAVersionItHadBefore) {
    Transform* grandparent = GameObject::Create("grandparent")->transform();
    Transform* parent = GameObject::Create("parent", grandparent)->transform();
    Transform* child = GameObject::Create("child", parent)->transform();
    Transform* grandchild = GameObject::Create("grandchild", child)->transform();
    grandparent->SetPosition({5, 0, 0});
    parent->SetLocalPosition({0, 0, 3});
    child->SetLocalPosition({1, 0, 0});
    const uint64_t childWas = child->version(), grandchildWas = grandchild->version();
    const Vector3 at = child->position();
    // Elsewhere in the frame other objects move, up to just before the change that would be handed the
    // child's old version.
    Transform* other = GameObject::Create("other")->transform();
    while (Transform::LatestVersion() + 1 < childWas) other->Translate({0.001f, 0, 0});

    child->SetParent(nullptr, false);
    ASSERT_NE(child->position(), at) << "it moved";
    EXPECT_NE(child->version(), childWas);
    EXPECT_NE(grandchild->version(), grandchildWas);
    // A move of the new parent reaches the child as well.
    const uint64_t unparented = grandchild->version();
    child->SetParent(other, false);
    const uint64_t reparented = grandchild->version();
    EXPECT_NE(reparented, unparented);
    other->Translate({1, 0, 0});
    EXPECT_NE(grandchild->version(), reparented);
}

// World matrices are kept until something up the chain changes. After each kind of change the kept
// matrix of every object of a chain must equal the product of the locals worked out afresh.
TEST_F(EngineTest, KeptWorldMatricesFollowEveryChangeUpTheChain) {
    auto fresh = [](const Transform* t) {
        Matrix4x4 m(1.0f);
        for (; t; t = t->parent())
            m = glm::translate(Matrix4x4(1.0f), t->localPosition()) * glm::mat4_cast(t->localRotation()) *
                glm::scale(Matrix4x4(1.0f), t->localScale()) * m;
        return m;
    };
    Transform* grandparent = GameObject::Create("grandparent")->transform();
    Transform* parent = GameObject::Create("parent", grandparent)->transform();
    Transform* child = GameObject::Create("child", parent)->transform();
    Transform* other = GameObject::Create("other")->transform();
    other->SetPosition({0, 7, 0});
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"grandparent moved", [&] { grandparent->SetPosition({5, 0, 0}); }},
        {"parent turned", [&] { parent->SetLocalEulerAngles({0, 90, 0}); }},
        {"parent scaled", [&] { parent->SetLocalScale({2, 1, 3}); }},
        {"child moved", [&] { child->SetLocalPosition({1, 2, 3}); }},
        {"grandparent turned", [&] { grandparent->Rotate({0, 0, 30}); }},
        {"child under another", [&] { child->SetParent(other, false); }},
        {"child on its own", [&] { child->SetParent(nullptr, false); }},
        {"child back, keeping its place", [&] { child->SetParent(parent, true); }},
        {"parent on its own", [&] { parent->SetParent(nullptr, false); }},
        {"other moved", [&] { other->Translate({1, 0, 0}); }},
    };
    for (const auto& [what, change] : changes) {
        for (Transform* t : {grandparent, parent, child, other}) (void)t->localToWorldMatrix();  // kept now
        change();
        for (Transform* t : {grandparent, parent, child, other}) {
            const Matrix4x4 kept = t->localToWorldMatrix(), expected = fresh(t);
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) EXPECT_NEAR(kept[c][r], expected[c][r], 1e-4f) << what << ", " << t->gameObject()->name;
        }
    }
}
