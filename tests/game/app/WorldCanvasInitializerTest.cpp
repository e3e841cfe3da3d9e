// The start-up helper that gives a world canvas the scene's main camera.
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UI.h"
#include "game/app/WorldCanvasInitializer.h"

#include <gtest/gtest.h>

class WorldCanvasInitializerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cameras and objects left by another test would change which camera is found, so the
        // engine is reset both before and after.
        Engine::Reset();
        InstallUI();
    }
    void TearDown() override { Engine::Reset(); }

    // Leaves worldCamera unset, so whatever a test later finds there came from the component.
    static Canvas* MakeSign() {
        GameObject* go = GameObject::Create("Sign");
        auto* canvas = go->AddComponent<Canvas>();
        canvas->renderMode = CanvasRenderMode::WorldSpace;
        go->AddComponent<RectTransform>();
        return canvas;
    }
};

TEST_F(WorldCanvasInitializerTest, StartGivesTheCanvasTheMainCamera) {
    // The disabled camera is made first and a second enabled one last, so neither "first made" nor
    // "last made" gives the right answer: the first enabled camera does.
    GameObject* off = GameObject::Create("Off");
    off->AddComponent<Camera>()->SetEnabled(false);
    Camera* main = GameObject::Create("Main")->AddComponent<Camera>();
    GameObject::Create("Second")->AddComponent<Camera>();
    Canvas* canvas = MakeSign();
    // Only proves that the type is registered under its name; the instance made here is not the
    // one put on the canvas.
    auto made = ComponentRegistry::Create(WorldCanvasInitializer::kTypeName);
    ASSERT_NE(made, nullptr) << "known by name to scene data";
    canvas->gameObject()->AddComponent<WorldCanvasInitializer>();
    EXPECT_EQ(canvas->worldCamera.get(), nullptr) << "only once it starts";
    Engine::Step(1.0f / 60);
    EXPECT_EQ(canvas->worldCamera.get(), main);
}

TEST_F(WorldCanvasInitializerTest, WithoutCanvasOrCameraNothingBreaks) {
    // Has to exist before the step, because the line is logged while the components start.
    LogCapture log;
    // Both cases run in the same step, so the object without a canvas must not keep the other from
    // starting.
    GameObject::Create("Lonely")->AddComponent<WorldCanvasInitializer>();
    Canvas* canvas = MakeSign();
    canvas->gameObject()->AddComponent<WorldCanvasInitializer>();
    Engine::Step(1.0f / 60);
    EXPECT_TRUE(log.Contains("has no canvas")) << "one line for the object without a canvas";
    EXPECT_EQ(canvas->worldCamera.get(), nullptr) << "no camera in the scene";
}
