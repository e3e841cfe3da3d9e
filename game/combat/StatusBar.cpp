/*
 * Turns a value and its maximum into a ratio and draws it. StatusBar looks for its target on the
 * first draw and keeps the result. StatusBarSlider overrides both setters to move a Slider
 * instead, so they do not go through ShowRatio.
 */
#include "game/combat/StatusBar.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UI.h"

float StatusBar::Ratio(float current, float max) {
    if (!(max != 0)) return 0;
    float ratio = current / max;
    // A NaN input or an overflowing division also gives an empty bar.
    return std::isfinite(ratio) ? ratio : 0.0f;
}

void StatusBar::SetValue(float current, float max) { ShowRatio(Ratio(current, max)); }
void StatusBar::SetInitialValue(float current, float max) { ShowRatio(Ratio(current, max)); }

void StatusBar::ShowRatio(float ratio) {
    _shownRatio = ratio;
    if (!_looked) {
        _looked = true;
        _image.Reset(GetComponent<Image>());
        if (!_image) {
            if (Transform* fill = transform()->Find("Fill")) {
                _fill.Reset(fill);
                // The full-size pose is kept once, so each draw starts from it and not from the
                // last shrunk one.
                _fillScale = fill->localScale();
                _fillPosition = fill->localPosition();
            }
        }
    }
    float shown = Mathf::Clamp01(ratio);
    if (Image* image = _image.get()) {
        image->fillAmount = shown;
    } else if (Transform* fill = _fill.get()) {
        Vector3 scale = _fillScale;
        scale.x = _fillScale.x * shown;
        Vector3 position = _fillPosition;
        // Takes the fill as one unit wide and centred on its pivot. With scale 2, position 0 and
        // shown 0.25 the width is 0.5 and the centre -0.75, so the left edge stays at -1.
        position.x = _fillPosition.x - _fillScale.x * (1 - shown) * 0.5f;
        fill->SetLocalScale(scale);
        fill->SetLocalPosition(position);
    }
}

void StatusBarSlider::SetSlider(float ratio) {
    if (Slider* slider = GetComponent<Slider>()) slider->SetValueWithoutNotify(ratio);
}

void StatusBarSlider::SetValue(float current, float max) { SetSlider(Ratio(current, max)); }
void StatusBarSlider::SetInitialValue(float current, float max) { SetSlider(Ratio(current, max)); }

GEARKEEP_REGISTER_COMPONENT(StatusBar);
GEARKEEP_REGISTER_COMPONENT(StatusBarSlider);
