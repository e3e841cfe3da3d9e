// Keyboard, mouse and touch state of the current frame. The application feeds it from SDL events (or a
// script, or a test) and calls BeginFrame once per frame before the engine step; game code reads it.
//
// Screen points are pixels of the game view (the 16:9 area inside any letterbox), origin at the
// bottom-left corner, y growing upwards. On desktop the mouse is finger 0.
#pragma once

#include "engine/core/Math.h"

#include <string>
#include <string_view>
#include <vector>

enum class TouchPhase { Began, Moved, Stationary, Ended };

// A game controller in the common layout (the A button at the bottom of the face buttons).
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
enum class GamepadButton {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, Count
};

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Keys by lower-case SDL key name: "a", "space", "left", "f11", "escape", "return", "left shift".
    static bool GetKey(std::string_view key);
    static bool GetKeyDown(std::string_view key);
    static bool GetKeyUp(std::string_view key);
    static bool anyKeyDown();
    // The keys that went down this frame, in name order (a settings screen waiting for a key).
    static std::vector<std::string> keysDown();

    // Buttons: 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();

    // Fingers touching this frame, including those that began or ended in it.
    static int touchCount();
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& touches();

    // The first game controller plugged in. Sticks are -1..1 with +Y up (pushed away from the player),
    // triggers 0..1; no dead zone is applied here.
    static bool gamepadConnected();
    static float GetGamepadAxis(GamepadAxis axis);
    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonDown(GamepadButton button);
    static bool GetGamepadButtonUp(GamepadButton button);
    // Something of the controller moved or was pressed this frame (a stick or trigger past a quarter).
    static bool gamepadActiveThisFrame();

    // Size of the game view in pixels (set by the application / renderer).
    static Vector2 screenSize();
    static void SetScreenSize(Vector2 size);

    // --- feeding (application, scripts, tests) ---
    // Moves this frame's edges (down/up) into the past and drops ended touches. Call before Engine::Step.
    static void BeginFrame();
    static void KeyDown(std::string_view key);
    static void KeyUp(std::string_view key);
    static void MouseButtonDown(int button, Vector2 position);
    static void MouseButtonUp(int button, Vector2 position);
    static void MouseMove(Vector2 position);
    static void FingerDown(int fingerId, Vector2 position);
    static void FingerMove(int fingerId, Vector2 position);
    static void FingerUp(int fingerId, Vector2 position);
    static void GamepadConnected(bool connected);
    static void GamepadAxisMotion(GamepadAxis axis, float value);
    static void GamepadButtonDown(GamepadButton button);
    static void GamepadButtonUp(GamepadButton button);
    // Forgets every key, button and finger (tests, scene changes of the harness).
    static void Reset();
};
