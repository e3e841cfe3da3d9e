// Bars that show a value against a maximum: health above an object, reload bars, the player's HUD bar.
//
// StatusBar fills the UI image on its own object. A bar drawn in the 3D world (above an enemy) has no
// canvas to live in, so when the object carries no image the bar scales its child "Fill" along x
// instead, keeping the fill's left edge in place.
#pragma once

#include "engine/core/Core.h"

class Image;
class Slider;

class StatusBar : public Component {
public:
    static constexpr const char* kTypeName = "StatusBar";

    virtual void SetValue(float current, float max);
    virtual void SetInitialValue(float current, float max);

    // What the bar shows now, 0..1.
    float shownRatio() const { return _shownRatio; }

protected:
    // current ÷ max, 0 for a maximum of 0 (nothing to show rather than a NaN fill).
    static float Ratio(float current, float max);
    void ShowRatio(float ratio);

private:
    Ref<Image> _image;
    Ref<Transform> _fill;
    Vector3 _fillScale{1, 1, 1};
    Vector3 _fillPosition{0, 0, 0};
    bool _looked = false;
    float _shownRatio = 1;
};

class StatusBarSlider : public StatusBar {
public:
    static constexpr const char* kTypeName = "StatusBarSlider";

    void SetValue(float current, float max) override;
    void SetInitialValue(float current, float max) override;

protected:
    void SetSlider(float ratio);
};
