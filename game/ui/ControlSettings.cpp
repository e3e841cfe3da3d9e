/*
 * Loads and saves the player's choices as small step numbers, turns them into factors and text
 * keys, and lays the HUD's controls out by them. Capture has to run before Apply, while the
 * controls still stand as the template placed them. Apply works from the captured values and not
 * from what is on screen, so applying twice gives the same result as applying once.
 */
#include "game/ui/ControlSettings.h"

#include <string>

#include "engine/store/SettingsStore.h"
#include "game/ui/InterfaceController.h"

namespace {
// Accepts 0 to steps - 1: with 3 steps, a stored 3 or -1 is logged and read as 0. The stored value
// itself stays as it is until Save writes over it.
int ReadStep(const char* key, int steps) {
    int value = SettingsStore::GetInt(key, 0);
    if (value >= 0 && value < steps) return value;
    Debug::LogWarning(std::string("ControlSettings: stored \"") + key + "\" = " + std::to_string(value) + " is not 0 to " +
                      std::to_string(steps - 1) + "; using 0");
    return 0;
}
}  // namespace

ControlSettings ControlSettings::Load() {
    ControlSettings s;
    s.size = ReadStep(SizeKey, SizeSteps);
    s.opacity = ReadStep(OpacityKey, OpacitySteps);
    // With two steps only a stored 1 means left-handed; a 2 is logged and reads as right-handed.
    s.leftHanded = ReadStep(LeftHandedKey, 2) == 1;
    return s;
}

void ControlSettings::Save() const {
    SettingsStore::SetInt(SizeKey, size);
    SettingsStore::SetInt(OpacityKey, opacity);
    SettingsStore::SetInt(LeftHandedKey, leftHanded ? 1 : 0);
}

float ControlSettings::Scale() const {
    static constexpr float scales[SizeSteps] = {1.0f, 1.1f, 1.2f};
    // The field is public and can hold any number, so the index is checked here again.
    return scales[size >= 0 && size < SizeSteps ? size : 0];
}

float ControlSettings::Alpha() const {
    static constexpr float alphas[OpacitySteps] = {1.0f, 0.75f, 0.5f};
    return alphas[opacity >= 0 && opacity < OpacitySteps ? opacity : 0];
}

const char* ControlSettings::SizeTerm() const {
    static constexpr const char* terms[SizeSteps] = {"ControlsSizeNormal", "ControlsSizeLarge", "ControlsSizeLargest"};
    return terms[size >= 0 && size < SizeSteps ? size : 0];
}

const char* ControlSettings::OpacityTerm() const {
    static constexpr const char* terms[OpacitySteps] = {"ControlsOpacity100", "ControlsOpacity75", "ControlsOpacity50"};
    return terms[opacity >= 0 && opacity < OpacitySteps ? opacity : 0];
}

const std::vector<const char*>& ControlsLayout::ControlNames() {
    static const std::vector<const char*> names = {"MoveJoystick", "ShootJoystick", "BombJoystick", "MeleeButton",
                                                   "JumpButton",   "UseButton",     "BuyButton"};
    return names;
}

bool ControlsLayout::Capture(const InterfaceController& hud) {
    // A second capture replaces the first. Taken after Apply, it would record the changed layout
    // as the template's.
    _elements.clear();
    Transform* main = hud.transform()->Find("Main");
    if (!main) return false;
    for (const char* name : ControlNames()) {
        Transform* child = main->Find(name);
        RectTransform* rect = child ? child->gameObject()->GetComponent<RectTransform>() : nullptr;
        if (!rect) continue;
        Element e{Ref<RectTransform>(rect), rect->anchorMin, rect->anchorMax, rect->pivot, rect->anchoredPosition, {}, {}};
        const std::string_view n = name;
        if (child->gameObject()->GetComponent<Joystick>()) {
            e.stick = true;
            for (Transform* part : child->children()) e.scaled.push_back({Ref<Transform>(part), part->localScale()});
        } else if (n != "UseButton" && n != "BuyButton") {
            e.scaled.push_back({Ref<Transform>(child), child->localScale()});
        }
        for (Graphic* g : child->gameObject()->GetComponentsInChildren<Graphic>(true))
            e.alphas.emplace_back(Ref<Graphic>(g), g->color.a);
        _elements.push_back(std::move(e));
    }
    return !_elements.empty();
}

void ControlsLayout::Apply(const ControlSettings& settings, bool sticksHidden) const {
    const float scale = settings.Scale();
    const float alpha = settings.Alpha();
    for (const Element& e : _elements) {
        RectTransform* rect = e.rect.get();
        if (!rect) continue;
        Vector2 position = e.anchoredPosition;
        Vector2 anchorMin = e.anchorMin, anchorMax = e.anchorMax, pivot = e.pivot;
        if (settings.leftHanded) {
            // Mirroring swaps the two ends: anchors of 0.1 and 0.3 become 0.7 and 0.9, so the
            // minimum stays below the maximum. Both lines read the captured values, never the
            // half-changed ones.
            anchorMin.x = 1 - e.anchorMax.x;
            anchorMax.x = 1 - e.anchorMin.x;
            pivot.x = 1 - e.pivot.x;
            position.x = -position.x;
        }
        rect->anchorMin = anchorMin;
        rect->anchorMax = anchorMax;
        rect->pivot = pivot;
        rect->anchoredPosition = position;
        for (const Scaled& part : e.scaled)
            if (Transform* t = part.transform.get()) t->SetLocalScale({part.scale.x * scale, part.scale.y * scale, part.scale.z});
        // This multiplies the captured alpha: a graphic of 0.8 is drawn at 0.6 on the 75 % step.
        const float shown = e.stick && sticksHidden ? 0.0f : alpha;
        for (const auto& [graphic, original] : e.alphas)
            if (Graphic* g = graphic.get()) g->color.a = original * shown;
    }
}
