// Screen points back into the world: the inverse of WorldToScreenPoint, checked against it at every
// corner of the view, with the view the default size (no display) and with odd window sizes.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "engine/core/Core.h"
#include "engine/render/Render.h"

namespace {

// Sends screen points into the world and back for several camera poses and expects to end where it
// started. Each pose goes through one helper that builds a camera, makes the round trip by depth
// and then by ray, and destroys the camera again. One test runs the poses with no display, the
// other with a display reopened at several sizes.
struct Pose {
    Vector3 position;
    Vector3 lookAt;
    float fieldOfView;
};

void ExpectInverseAtEveryCorner(const Pose& pose) {
    GameObject* go = GameObject::Create("Camera");
    go->transform()->SetPosition(pose.position);
    go->transform()->LookAt(pose.lookAt);
    auto* camera = go->AddComponent<Camera>();
    camera->fieldOfView = pose.fieldOfView;

    Vector2Int size = Display::IsOpen() ? Display::ViewSize() : Vector2Int(Display::kDefaultWidth, Display::kDefaultHeight);
    float w = float(size.x), h = float(size.y);
    // The four corners plus an off-centre point. For a 333 x 191 view the last one is (166.5,
    // 63.67), so fractional pixels are covered too.
    const std::array<Vector2, 5> points{Vector2{0, 0}, Vector2{w, 0}, Vector2{0, h}, Vector2{w, h}, Vector2{w / 2, h / 3}};
    for (Vector2 p : points) {
        for (float depth : {0.5f, 10.0f, 37.0f}) {
            Vector3 world = camera->ScreenToWorldPoint({p.x, p.y, depth});
            Vector3 back = camera->WorldToScreenPoint(world);
            EXPECT_NEAR(back.x, p.x, 0.01f) << "depth " << depth;
            EXPECT_NEAR(back.y, p.y, 0.01f) << "depth " << depth;
            // The tolerance grows with depth: 0.0005 at depth 0.5, but 0.037 at depth 37.
            EXPECT_NEAR(back.z, depth, 1e-3f * depth);
        }
        Ray ray = camera->ScreenPointToRay(p);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(ray.origin, pose.position), 0.0f, 1e-5f);
        for (float distance : {1.0f, 12.0f}) {
            Vector3 back = camera->WorldToScreenPoint(ray.GetPoint(distance));
            EXPECT_NEAR(back.x, p.x, 0.01f);
            EXPECT_NEAR(back.y, p.y, 0.01f);
            // Distance is measured along the ray, which slants away from the view axis at the
            // corners, so it does not equal depth there. That is why z is checked for its sign
            // alone.
            EXPECT_GT(back.z, 0.0f) << "the ray goes out in front of the camera";
        }
    }
    DestroyImmediate(go);
}

// The 0.001 in the first target keeps the view direction from being exactly parallel to the
// vertical axis, where the camera's roll would be undefined.
const std::array<Pose, 3> kPoses{Pose{{0, 10, 0}, {0, 0, 0.001f}, 75},   // the editor: straight down
                                 Pose{{0, 12.5f, -9.6f}, {0, 0, 0}, 45},  // the game's three-quarter view
                                 Pose{{3, 1, -4}, {-2, 0.5f, 6}, 90}};

class CameraRayTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
};

TEST_F(CameraRayTest, ScreenToWorldUndoesWorldToScreenWithoutADisplay) {
    ASSERT_FALSE(Display::IsOpen());
    for (const Pose& pose : kPoses) ExpectInverseAtEveryCorner(pose);
}

TEST_F(CameraRayTest, ScreenToWorldUndoesWorldToScreenAtOddWindowSizes) {
    RenderSystem::Install();
    for (Vector2Int window : {Vector2Int{333, 191}, Vector2Int{401, 777}, Vector2Int{1023, 577}}) {
        ASSERT_TRUE(Display::Create(window.x, window.y, true));
        SCOPED_TRACE(testing::Message() << "window " << window.x << " x " << window.y << ", view " << Display::ViewSize().x
                                        << " x " << Display::ViewSize().y);
        for (const Pose& pose : kPoses) ExpectInverseAtEveryCorner(pose);
        Display::Destroy();
    }
    RenderSystem::Uninstall();
}

}  // namespace
