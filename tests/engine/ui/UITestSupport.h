// A headless UI fixture: a 1920 × 1080 game view (one screen point per canvas unit), a fresh engine
// and pointer state, and helpers that build rects and feed fingers frame by frame.
#pragma once

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UI.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

class UITest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Input::Reset();
        EventSystem::Reset();
        InstallUI();
        Input::SetScreenSize({1920, 1080});
        Random::InitState(1234);
    }
    void TearDown() override {
        Engine::Reset();
        Input::Reset();
        EventSystem::Reset();
    }

    GameObject* MakeCanvas(const char* name = "Canvas", int sortingOrder = 0) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        go->AddComponent<RectTransform>();
        return go;
    }
    // A rect anchored at its parent's centre (canvas centre = (960, 540) on screen).
    RectTransform* MakeRect(const char* name, GameObject* parent, Vector2 position, Vector2 size) {
        GameObject* go = GameObject::Create(name, parent->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return rt;
    }
    Image* MakeImage(const char* name, GameObject* parent, Vector2 position, Vector2 size) {
        return MakeRect(name, parent, position, size)->gameObject()->AddComponent<Image>();
    }

    // One frame: fresh input edges, then whatever the test feeds, then the engine step.
    void Frame(const std::function<void()>& feed = {}) {
        Input::BeginFrame();
        if (feed) feed();
        Engine::Step(1.0f / 60);
    }
    void Down(int finger, Vector2 p) { Frame([&] { Input::FingerDown(finger, p); }); }
    void MoveTo(int finger, Vector2 p) { Frame([&] { Input::FingerMove(finger, p); }); }
    void Up(int finger, Vector2 p) { Frame([&] { Input::FingerUp(finger, p); }); }
    void Tap(int finger, Vector2 p) {
        Down(finger, p);
        Up(finger, p);
    }
};

// The UI drawn for real: one offscreen display of 960 × 540 for the suite, the game view set to its size
// (half a screen point per canvas unit). Tests skip where no GL display can be opened.
class UIDisplayTest : public UITest {
protected:
    static constexpr int kWidth = 960, kHeight = 540;
    static void SetUpTestSuite() {
        RenderSystem::Install();
        s_display = Display::Create(kWidth, kHeight, true);
    }
    static void TearDownTestSuite() {
        Display::Destroy();
        RenderSystem::Uninstall();
    }
    void SetUp() override {
        UITest::SetUp();
        if (!s_display) GTEST_SKIP() << "no GL display here";
        Input::SetScreenSize({kWidth, kHeight});
    }
    static inline bool s_display = false;
};

MATCHER_P2(NearColor, expected, tolerance, "") {
    return std::fabs(arg.r - expected.r) <= tolerance && std::fabs(arg.g - expected.g) <= tolerance &&
           std::fabs(arg.b - expected.b) <= tolerance;
}

// Screen point of a canvas-centred position in the 1920 × 1080 fixture.
inline Vector2 Screen(float x, float y) { return {960 + x, 540 + y}; }
