/*
 * Turns the position of one held pointer over a base rect into an input vector of length at most
 * 1, and moves the handle to match. A press claims the pointer and runs the drag path at once, so
 * listeners of Pressed come after Dragged. Release clears the state before Released is raised. A
 * _pointerId of -1 means the joystick is free.
 */
#include "engine/ui/Joystick.h"

#include "engine/core/GameObject.h"

#include <cmath>

void Joystick::VisitFields(FieldVisitor& v) {
    v.Field("handleRange", handleRange);  // base radii, default 1
    v.Field("deadZone", deadZone);        // input length, default 0
    v.Field("axisOptions", axisOptions);
    v.Field("background", background);
    v.Field("handle", handle);
}

RectTransform* Joystick::Base() const {
    if (RectTransform* b = background.get()) return b;
    return GetComponent<RectTransform>();
}

void Joystick::Start() {
    // A negative range would move the handle against the input.
    handleRange = std::fabs(handleRange);
    deadZone = std::fabs(deadZone);
    // The handle is placed from the base's centre, so it is anchored there.
    if (RectTransform* h = handle.get()) {
        h->anchorMin = h->anchorMax = h->pivot = {0.5f, 0.5f};
        h->anchoredPosition = {0, 0};
    }
}

void Joystick::OnDisable() {
    // A hidden joystick must not keep steering: drop its input without raising notifications.
    _pointerId = -1;
    _input = {0, 0};
    if (RectTransform* h = handle.get()) h->anchoredPosition = {0, 0};
}

void Joystick::OnPointerDown(const PointerEventData& eventData) {
    // One finger holds the joystick; a second finger on it is ignored until the first lets go.
    if (_pointerId >= 0 && _pointerId != eventData.pointerId) return;
    _pointerId = eventData.pointerId;
    OnDrag(eventData);
    Pressed.Invoke();
}

void Joystick::OnDrag(const PointerEventData& eventData) {
    if (eventData.pointerId != _pointerId) return;
    RectTransform* base = Base();
    if (!base) return;
    UIFrame frame = base->Frame();
    Vector2 radius = frame.rect.size() * 0.5f;
    if (radius.x <= 0 || radius.y <= 0) return;
    Vector2 local = frame.ToLocal(base->ToFramePoint(eventData.position));
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return;
    // Offset in base radii: with a base 200 wide, a pointer 50 right of centre gives x = 0.5.
    Vector2 raw = (local - frame.rect.center()) / radius;
    // The locked axis is zeroed before the length is taken, so sideways movement counts towards
    // neither the dead zone nor the clamp.
    if (axisOptions == AxisOptions::Horizontal) raw.y = 0;
    if (axisOptions == AxisOptions::Vertical) raw.x = 0;
    _input = raw;
    float magnitude = glm::length(raw);
    Vector2 normalised = magnitude > 0 ? raw / magnitude : Vector2(0, 0);
    HandleInput(magnitude, normalised, radius);
    // Uses _input, not raw, because HandleInput may have zeroed or shortened it.
    if (RectTransform* h = handle.get()) h->anchoredPosition = _input * radius * handleRange;
    Dragged.Invoke(_input);
}

void Joystick::HandleInput(float magnitude, Vector2 normalised, Vector2 /*radius*/) {
    if (magnitude > deadZone) {
        if (magnitude > 1) _input = normalised;
    } else {
        _input = {0, 0};
    }
}

void Joystick::OnPointerUp(const PointerEventData& eventData) {
    if (eventData.pointerId != _pointerId) return;
    ResetInput();
    Released.Invoke();
}

void Joystick::ResetInput() {
    _pointerId = -1;
    _input = {0, 0};
    if (RectTransform* h = handle.get()) h->anchoredPosition = {0, 0};
}
