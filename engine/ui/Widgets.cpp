// Buttons and sliders.
#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"

#include <cmath>

// ------------------------------------------------------------------------------------------- Button

void ColorTint::VisitFields(FieldVisitor& v) {
    v.Field("normalColor", normalColor);
    v.Field("pressedColor", pressedColor);
    v.Field("disabledColor", disabledColor);
}

void Button::VisitFields(FieldVisitor& v) {
    v.Field("interactable", interactable);
    v.Field("colors", colors);
    v.Field("targetGraphic", targetGraphic);
}

// The assigned graphic wins; otherwise the lookup falls back to a Graphic on the button's own
// object, and gives null when neither exists.
Graphic* Button::Target() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

// Recomputes the tint from the current state, so callers change `interactable` or `_pressed`
// first. Not being interactable outranks a press.
void Button::ApplyTint() {
    Graphic* g = Target();
    if (!g) return;
    if (!interactable)
        g->tint = colors.disabledColor;
    else if (_pressed)
        g->tint = colors.pressedColor;
    else
        g->tint = colors.normalColor;
}

// Drops a held press when switched off; otherwise a button switched on again would come back in
// its pressed colour.
void Button::SetInteractable(bool value) {
    interactable = value;
    if (!interactable) _pressed = false;
    ApplyTint();
}

void Button::OnEnable() { ApplyTint(); }

// Writes the normal colour directly, because ApplyTint would leave the disabled colour on a button
// that isn't interactable. OnEnable works the tint out again.
void Button::OnDisable() {
    _pressed = false;
    if (Graphic* g = Target()) g->tint = colors.normalColor;
}

void Button::OnPointerDown(const PointerEventData&) {
    if (!interactable) return;
    _pressed = true;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    _pressed = false;
    ApplyTint();
}

// The state is tested again here because the button may have been switched off between press and
// click.
void Button::OnPointerClick(const PointerEventData&) {
    if (!interactable || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

// ------------------------------------------------------------------------------------------- Slider

void Slider::VisitFields(FieldVisitor& v) {
    v.Field("minValue", minValue);
    v.Field("maxValue", maxValue);
    v.Field("wholeNumbers", wholeNumbers);
    v.Field("interactable", interactable);
    v.Field("direction", direction);
    v.Field("fillRect", fillRect);
    v.Field("handleRect", handleRect);
    // The value passes through a local copy so that reading goes through Set: it is clamped to the
    // range and rounding read just above, and no listener is called. The range fields must
    // therefore stay ahead of it.
    float stored = _value;
    v.Field("value", stored);
    if (v.reading()) SetValueWithoutNotify(stored);
}

void Slider::OnEnable() { UpdateVisuals(); }

// A range of nearly zero width gives 0 instead of a division by zero. A reversed range works too:
// from 10 to 0, a value of 2.5 gives -7.5 / -10 = 0.75.
float Slider::normalizedValue() const {
    if (std::fabs(maxValue - minValue) < 1e-9f) return 0;
    return Mathf::Clamp01((_value - minValue) / (maxValue - minValue));
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

// A NaN or infinite input becomes minValue before clamping. The change test uses the final value:
// with whole numbers, 3.2 on a slider at 3 rounds to 3 and notifies nobody. The visuals are
// refreshed even then, as the range may have changed.
void Slider::Set(float v, bool notify) {
    if (!std::isfinite(v)) v = minValue;
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    bool changed = v != _value;
    _value = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(_value);
}

// Places fill and handle through their anchors, as fractions of the parent. At t = 0.25 a
// left-to-right fill spans 0 to 0.25 and a right-to-left one 0.75 to 1, while the other axis stays
// full.
void Slider::UpdateVisuals() {
    float t = normalizedValue();
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect.get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        if (reverse)
            lo[axis] = 1 - t;
        else
            hi[axis] = t;
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        // Both anchors meet at one point on the sliding axis.
        float at = reverse ? 1 - t : t;
        lo[axis] = hi[axis] = at;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::SetFromPointer(Vector2 screen) {
    if (!interactable) return;
    // The fill's parent is the track the value runs along; without a fill, this slider's own rect.
    UIFrame track;
    RectTransform* rt = GetComponent<RectTransform>();
    if (RectTransform* fill = fillRect.get())
        track = RectTransform::ParentFrameOf(fill->transform()->parent());
    else if (rt)
        track = rt->Frame();
    else
        return;
    // On a world canvas the pointer is first taken onto the canvas plane.
    Vector2 point = screen;
    if (Canvas* root = rt ? rt->canvas() : fillRect.get() ? fillRect.get()->canvas() : nullptr) point = root->ScreenToCanvasPoint(screen);
    // In the track's own space, a local x of 150 on a track starting at 100 and 200 wide gives
    // 0.25, or 0.75 when reversed.
    Vector2 local = track.ToLocal(point);
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return;
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    float length = vertical ? track.rect.height : track.rect.width;
    // A track without length can't be divided by, so the value stays as it was.
    if (length <= 0) return;
    float t = vertical ? (local.y - track.rect.y) / length : (local.x - track.rect.x) / length;
    SetNormalizedValue(reverse ? 1 - t : t);
}

void Slider::OnPointerDown(const PointerEventData& eventData) { SetFromPointer(eventData.position); }
void Slider::OnDrag(const PointerEventData& eventData) { SetFromPointer(eventData.position); }
