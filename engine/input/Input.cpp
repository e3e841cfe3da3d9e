#include "engine/input/Input.h"

#include <algorithm>
#include <set>

namespace {
struct InputState {
    std::set<std::string, std::less<>> held, down, up;
    bool mouseHeld[3] = {}, mouseDown[3] = {}, mouseUp[3] = {};
    Vector2 mouse{0, 0};
    std::vector<Touch> touches;
    Vector2 screen{1280, 720};
};
InputState& St() {
    static InputState s;
    return s;
}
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

bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && St().mouseHeld[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && St().mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && St().mouseUp[b]; }
Vector2 Input::mousePosition() { return St().mouse; }

int Input::touchCount() { return static_cast<int>(St().touches.size()); }
const Touch& Input::GetTouch(int index) { return St().touches.at(static_cast<size_t>(index)); }
const std::vector<Touch>& Input::touches() { return St().touches; }

Vector2 Input::screenSize() { return St().screen; }
void Input::SetScreenSize(Vector2 size) { St().screen = size; }

void Input::BeginFrame() {
    auto& s = St();
    s.down.clear();
    s.up.clear();
    for (int i = 0; i < 3; ++i) s.mouseDown[i] = s.mouseUp[i] = false;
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
    if (it == s.held.end()) return;
    s.held.erase(it);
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
    t->deltaPosition += p - t->position;
    t->position = p;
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
    Vector2 screen = St().screen;
    St() = InputState{};
    St().screen = screen;
}
