/*
 * Moves a selection between menu buttons with the d-pad and presses the selected one with A.
 * Without such input Update returns at once; otherwise it collects the buttons that can be pressed
 * now, drops a selection that is no longer among them, and then selects, presses or moves. Each
 * change of selection goes through Select, which gives the old button its size back before it
 * enlarges the new one.
 */
#include "game/ui/GamepadMenuCursor.h"

#include <limits>
#include <vector>

#include "engine/input/Input.h"

namespace {
constexpr float kSelectedGrowth = 1.1f;

// Casts at the button's centre and climbs the parents of what was hit, since the topmost object
// may be a label inside the button.
bool Pressable(Button* button) {
    if (!button->isActiveAndEnabled() || !button->interactable) return false;
    auto* rect = button->GetComponent<RectTransform>();
    if (!rect) return false;
    UIRect r = rect->GetScreenRect();
    Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    for (GameObject* hit = EventSystem::RaycastTopmost(centre); hit;
         hit = hit->transform()->parent() ? hit->transform()->parent()->gameObject() : nullptr)
        if (hit == button->gameObject()) return true;
    return false;
}

// Relies on Pressable having turned away buttons without a RectTransform.
Vector2 CentreOf(Button* button) {
    UIRect r = button->GetComponent<RectTransform>()->GetScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}
}  // namespace

void GamepadMenuCursor::Clear() { Select(nullptr); }

void GamepadMenuCursor::Select(Button* button) {
    // Restoring first keeps a button that is selected again from growing twice.
    if (Button* old = _selected.get()) old->transform()->SetLocalScale(_selectedScale);
    _selected.Reset(button);
    if (button) {
        _selectedScale = button->transform()->localScale();
        button->transform()->SetLocalScale(_selectedScale * kSelectedGrowth);
    }
}

bool GamepadMenuCursor::Update() {
    Vector2 step{0, 0};
    if (Input::GetGamepadButtonDown(GamepadButton::DpadUp)) step = {0, 1};
    if (Input::GetGamepadButtonDown(GamepadButton::DpadDown)) step = {0, -1};
    if (Input::GetGamepadButtonDown(GamepadButton::DpadLeft)) step = {-1, 0};
    if (Input::GetGamepadButtonDown(GamepadButton::DpadRight)) step = {1, 0};
    const bool press = Input::GetGamepadButtonDown(GamepadButton::A);
    if (step == Vector2(0, 0) && !press) return false;

    std::vector<Button*> buttons;
    for (Button* b : FindObjectsOfType<Button>())
        if (Pressable(b)) buttons.push_back(b);
    Button* current = _selected.get();
    if (current && std::find(buttons.begin(), buttons.end(), current) == buttons.end()) {
        Select(nullptr);  // its panel closed or went under another
        current = nullptr;
    }
    if (buttons.empty()) return false;

    if (!current) {
        // The first press picks the button a reader meets first: top row, then leftmost.
        Button* first = buttons.front();
        for (Button* b : buttons) {
            Vector2 c = CentreOf(b), f = CentreOf(first);
            // Larger y is higher, and centres within 1 of each other count as one row.
            if (c.y > f.y + 1 || (std::abs(c.y - f.y) <= 1 && c.x < f.x)) first = b;
        }
        Select(first);
        return true;
    }
    if (press) {
        Button* pressed = current;
        pressed->onClick.Invoke();
        return true;
    }
    // The nearest button that lies more along the step than across it.
    Button* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    const Vector2 from = CentreOf(current);
    for (Button* b : buttons) {
        if (b == current) continue;
        Vector2 d = CentreOf(b) - from;
        float along = glm::dot(d, step);
        float across = std::abs(d.x * step.y - d.y * step.x);
        // For a step right, an offset of (100, 40) scores 100 + 80 = 180, while (100, 160) is
        // refused because 160 exceeds 150.
        if (along <= 0 || across > along * 1.5f) continue;
        float distance = along + across * 2;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = b;
        }
    }
    if (best) Select(best);
    return true;
}
