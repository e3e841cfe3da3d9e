/*
 * Paints a value against its maximum as a slider, a label and a fill colour. Both setters end in
 * Show, which stores the new ratio and redraws; SetValue first compares it with the stored one to
 * decide on the damage flash, while SetInitialValue draws without a flash.
 */
#include "game/combat/PlayerStatusBar.h"

#include <cstdio>
#include <string>

#include "engine/animation/Animation.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UI.h"

namespace {
// Whole values without decimals, others as short as they go ("7", "7.5").
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}
}  // namespace

void PlayerStatusBar::VisitFields(FieldVisitor& v) {
    v.Field("_damageImage", _damageImage);
    v.Field("_fillImage", _fillImage);
    v.Field("_text", _text);
}

void PlayerStatusBar::SetValue(float current, float max) {
    float ratio = Ratio(current, max);
    Debug::LogDebug("set value: new = " + Number(ratio) + " and old = " + Number(_currentValue));
    // Must come before Show, which overwrites _currentValue. Going from 7 / 10 to 5 / 10 compares
    // 0.7 with 0.5 and flashes; a rise does not.
    if (_currentValue > ratio) {
        if (GameObject* flash = _damageImage.get()) {
            flash->SetActive(true);
            if (Animator* animator = flash->GetComponentInChildren<Animator>()) animator->Play("FadeOut", 0, 0);
        }
    }
    Show(current, max);
}

void PlayerStatusBar::SetInitialValue(float current, float max) { Show(current, max); }

void PlayerStatusBar::Show(float current, float max) {
    _currentValue = Ratio(current, max);
    if (Text* label = _text.get()) label->text = Number(current) + " / " + Number(max);
    // The limit itself counts as low: 3 of 10 is red, 4 of 10 is white.
    if (Image* fill = _fillImage.get()) fill->color = _currentValue <= 0.3f ? Color(1, 0, 0, 1) : Color(1, 1, 1, 1);
    SetSlider(_currentValue);
}

GEARKEEP_REGISTER_COMPONENT(PlayerStatusBar);
