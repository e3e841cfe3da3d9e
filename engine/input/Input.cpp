/*
 * Turns device events into state that can be polled. Event calls such as KeyDown, MouseMove and
 * FingerMove write into one shared state, and the getters read it. Held flags last until a
 * release, while down and up flags mark changes and last until the next BeginFrame. BeginFrame
 * therefore has to run before a frame's events are fed in; run after them, it would wipe their
 * edges before anyone read them.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {
struct InputState {
    // The transparent comparator lets a string_view be looked up without building a std::string.
    std::set<std::string, std::less<>> held, down, up;
    bool mouseHeld[3] = {}, mouseDown[3] = {}, mouseUp[3] = {};
    Vector2 mouse{0, 0};
    std::vector<Touch> touches;
    Vector2 screen{1280, 720};
    bool gamepad = false;
    float axes[static_cast<int>(GamepadAxis::Count)] = {};
    bool padHeld[static_cast<int>(GamepadButton::Count)] = {}, padDown[static_cast<int>(GamepadButton::Count)] = {},
         padUp[static_cast<int>(GamepadButton::Count)] = {};
    bool padActive = false;
};
InputState& St() {
    static InputState s;
    return s;
}
// Ended touches stay listed until BeginFrame, so they are skipped here: a finger id reused within
// the same frame starts a new touch instead of reviving the old one.
Touch* FindTouch(int id) {
    for (auto& t : St().touches)
        if (t.fingerId == id && t.phase != TouchPhase::Ended) return &t;
    return nullptr;
}
}  // namespace

bool Input::GetKey(std::string_view key) { return St().held.count(key) > 0; }
bool Input::GetKeyDown(std::string_view key) { return St().down.count(key) > 0; }
bool Input::GetKeyUp(std::string_view key) { return St().up.count(key) > 0; }
bool Input::anyKeyDown() { return !St().down.empty(); }
std::vector<std::string> Input::keysDown() { return {St().down.begin(), St().down.end()}; }

bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && St().mouseHeld[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && St().mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && St().mouseUp[b]; }
Vector2 Input::mousePosition() { return St().mouse; }

int Input::touchCount() { return static_cast<int>(St().touches.size()); }
// Throws std::out_of_range for a bad index. The reference points into the vector, so don't keep it
// past a FingerDown, BeginFrame or Reset.
const Touch& Input::GetTouch(int index) { return St().touches.at(static_cast<size_t>(index)); }
const std::vector<Touch>& Input::touches() { return St().touches; }

namespace {
// Out-of-range values land on the nearest entry, so Count itself reads the last axis.
int Index(GamepadAxis a) { return std::clamp(static_cast<int>(a), 0, static_cast<int>(GamepadAxis::Count) - 1); }
int Index(GamepadButton b) { return std::clamp(static_cast<int>(b), 0, static_cast<int>(GamepadButton::Count) - 1); }
}  // namespace

bool Input::gamepadConnected() { return St().gamepad; }
float Input::GetGamepadAxis(GamepadAxis axis) { return St().axes[Index(axis)]; }
bool Input::GetGamepadButton(GamepadButton b) { return St().padHeld[Index(b)]; }
bool Input::GetGamepadButtonDown(GamepadButton b) { return St().padDown[Index(b)]; }
bool Input::GetGamepadButtonUp(GamepadButton b) { return St().padUp[Index(b)]; }
bool Input::gamepadActiveThisFrame() { return St().padActive; }

void Input::GamepadConnected(bool connected) {
    auto& s = St();
    s.gamepad = connected;
    if (connected) return;
    // A controller pulled out lets go of everything it held.
    for (float& a : s.axes) a = 0;
    for (int i = 0; i < static_cast<int>(GamepadButton::Count); ++i) {
        // Buttons held at the moment of unplugging still report an up edge, so code waiting for a
        // release gets one.
        if (s.padHeld[i]) s.padUp[i] = true;
        s.padHeld[i] = false;
    }
}

void Input::GamepadAxisMotion(GamepadAxis axis, float value) {
    auto& s = St();
    const bool trigger = axis == GamepadAxis::TriggerLeft || axis == GamepadAxis::TriggerRight;
    // Triggers run from 0 to 1 and sticks from -1 to 1, so a trigger value of -0.2 becomes 0.
    value = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
    s.axes[Index(axis)] = value;
    if (std::abs(value) > 0.25f) s.padActive = true;
}

void Input::GamepadButtonDown(GamepadButton b) {
    auto& s = St();
    // A repeated down event for a held button makes no second edge.
    if (!s.padHeld[Index(b)]) s.padDown[Index(b)] = true;
    s.padHeld[Index(b)] = true;
    s.padActive = true;
}

void Input::GamepadButtonUp(GamepadButton b) {
    auto& s = St();
    if (s.padHeld[Index(b)]) s.padUp[Index(b)] = true;
    s.padHeld[Index(b)] = false;
}

Vector2 Input::screenSize() { return St().screen; }
void Input::SetScreenSize(Vector2 size) { St().screen = size; }

void Input::BeginFrame() {
    auto& s = St();
    s.down.clear();
    s.up.clear();
    for (int i = 0; i < 3; ++i) s.mouseDown[i] = s.mouseUp[i] = false;
    for (int i = 0; i < static_cast<int>(GamepadButton::Count); ++i) s.padDown[i] = s.padUp[i] = false;
    // A stick held over several frames keeps the controller in use.
    s.padActive = false;
    // Axes keep their last value between events, so a stick resting at 0.5 counts in each frame
    // without new motion. A held button doesn't: only its down event sets the flag.
    for (float a : s.axes) s.padActive = s.padActive || std::abs(a) > 0.25f;
    // Ended touches have been visible for the frame of their release and go now, before the rest
    // are reset to Stationary.
    s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(), [](const Touch& t) { return t.phase == TouchPhase::Ended; }),
                    s.touches.end());
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
}

void Input::KeyDown(std::string_view key) {
    auto& s = St();
    if (!s.held.count(key)) s.down.emplace(key);
    s.held.emplace(key);
}

void Input::KeyUp(std::string_view key) {
    auto& s = St();
    auto it = s.held.find(key);
    // A release without a recorded press, such as one arriving after Reset, gives no up edge.
    if (it == s.held.end()) return;
    s.held.erase(it);
    // The down entry stays, so a key tapped within one frame reports both down and up though it is
    // no longer held.
    s.up.emplace(key);
}

void Input::MouseButtonDown(int b, Vector2 p) {
    if (b < 0 || b >= 3) return;
    auto& s = St();
    s.mouse = p;
    if (!s.mouseHeld[b]) s.mouseDown[b] = true;
    s.mouseHeld[b] = true;
}

void Input::MouseButtonUp(int b, Vector2 p) {
    if (b < 0 || b >= 3) return;
    auto& s = St();
    s.mouse = p;
    if (s.mouseHeld[b]) s.mouseUp[b] = true;
    s.mouseHeld[b] = false;
}

void Input::MouseMove(Vector2 p) { St().mouse = p; }

void Input::FingerDown(int id, Vector2 p) {
    if (Touch* t = FindTouch(id)) {
        t->deltaPosition += p - t->position;
        t->position = p;
        return;
    }
    St().touches.push_back(Touch{id, p, {0, 0}, TouchPhase::Began});
}

void Input::FingerMove(int id, Vector2 p) {
    Touch* t = FindTouch(id);
    if (!t) return;
    // Deltas add up over the frame's events: from x = 10, moves to 14 and 17 give 4 + 3 = 7.
    t->deltaPosition += p - t->position;
    t->position = p;
    // A touch that moves in its first frame stays Began, so readers don't miss its start.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void Input::FingerUp(int id, Vector2 p) {
    Touch* t = FindTouch(id);
    if (!t) return;
    t->deltaPosition += p - t->position;
    t->position = p;
    t->phase = TouchPhase::Ended;
}

void Input::Reset() {
    // The view's size and whether a controller is plugged in are facts of the device, not input.
    Vector2 screen = St().screen;
    bool gamepad = St().gamepad;
    // Held input is dropped without up edges.
    St() = InputState{};
    St().screen = screen;
    St().gamepad = gamepad;
}
