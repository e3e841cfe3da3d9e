// The player's health bar on the HUD: a slider with a "7 / 10" label that turns red at 30 % and flashes
// a red overlay on every loss.
#pragma once

#include "game/combat/StatusBar.h"

class Text;

class PlayerStatusBar : public StatusBarSlider {
public:
    static constexpr const char* kTypeName = "PlayerStatusBar";

    void VisitFields(FieldVisitor& v) override;
    void SetValue(float current, float max) override;
    void SetInitialValue(float current, float max) override;

    float currentValue() const { return _currentValue; }

private:
    void Show(float current, float max);

    Ref<GameObject> _damageImage;  // red overlay with an animator that knows "FadeOut"
    Ref<Image> _fillImage;         // the slider's fill, recoloured by the ratio
    Ref<Text> _text;               // "current / max"
    float _currentValue = 1;       // the last ratio shown
};
