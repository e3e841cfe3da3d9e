/*
 * Moves the joystick's base with the finger and passes key input through the same handle and
 * notifications. _finger and _keyHeld record who holds the stick: a finger takes it over from the
 * keys, and key input is refused while a finger has it. The base's home is recorded in Awake and
 * restored on release and on disable.
 */
#include "game/ui/DynamicFixedJoystick.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/scene/ComponentRegistry.h"

GEARKEEP_REGISTER_COMPONENT(DynamicFixedJoystick);

void DynamicFixedJoystick::VisitFields(FieldVisitor& v) {
    Joystick::VisitFields(v);
    v.Field("moveThreshold", moveThreshold);  // base radii, default 1
}

void DynamicFixedJoystick::SetMoveThreshold(float value) { moveThreshold = std::fabs(value); }

void DynamicFixedJoystick::Awake() {
    // Taken on waking: a touch in the first frame comes before Start and moves the base.
    if (RectTransform* base = Base()) _startPosition = base->anchoredPosition;
    moveThreshold = std::fabs(moveThreshold);
}

void DynamicFixedJoystick::Start() {
    moveThreshold = std::fabs(moveThreshold);
    Joystick::Start();
}

void DynamicFixedJoystick::OnDisable() {
    _finger = -1;
    _keyHeld = false;
    if (RectTransform* base = Base()) base->anchoredPosition = _startPosition;
    Joystick::OnDisable();
}

void DynamicFixedJoystick::OnPointerDown(const PointerEventData& eventData) {
    // A second finger on a held joystick is ignored by the control, so it must not move the base either.
    if (!isHeld() || _keyHeld) {
        _keyHeld = false;  // a finger takes over from the keys
        _finger = eventData.pointerId;
        if (RectTransform* base = Base()) base->anchoredPosition = base->ScreenPointToAnchoredPosition(eventData.position);
    }
    Joystick::OnPointerDown(eventData);
}

void DynamicFixedJoystick::OnPointerUp(const PointerEventData& eventData) {
    // Only the finger that moved the base sends it home; the base class is told of every lift.
    if (eventData.pointerId == _finger) {
        _finger = -1;
        if (RectTransform* base = Base()) base->anchoredPosition = _startPosition;
    }
    Joystick::OnPointerUp(eventData);
}

void DynamicFixedJoystick::HandleInput(float magnitude, Vector2 normalised, Vector2 radius) {
    // The base moves by the excess alone: with a threshold of 1, a radius of 100 and a magnitude
    // of 1.3 it shifts by 30 towards the finger.
    if (magnitude > moveThreshold)
        if (RectTransform* base = Base())
            base->anchoredPosition += Vector2(radius.x * normalised.x, radius.y * normalised.y) * (magnitude - moveThreshold);
    Joystick::HandleInput(magnitude, normalised, radius);
}

void DynamicFixedJoystick::SetKeyInput(Vector2 input) {
    if (_finger >= 0 || !isActiveAndEnabled()) return;
    // A NaN would fail both length comparisons below and reach the handle's position.
    if (!std::isfinite(input.x) || !std::isfinite(input.y)) input = {0, 0};
    if (axisOptions == AxisOptions::Horizontal) input.y = 0;
    if (axisOptions == AxisOptions::Vertical) input.x = 0;
    float magnitude = glm::length(input);
    if (magnitude <= deadZone)
        input = {0, 0};
    else if (magnitude > 1)
        input /= magnitude;

    // Read before _keyHeld is set, so a hold that starts with zero input still notifies.
    bool first = !_keyHeld;
    bool changed = first || input != _input;
    _keyHeld = true;
    _input = input;
    if (RectTransform* h = handle.get()) {
        Vector2 radius{0, 0};
        if (RectTransform* base = Base()) radius = base->rect().size() * 0.5f;
        h->anchoredPosition = _input * radius * handleRange;
    }
    if (changed) Dragged.Invoke(_input);
    if (first) Pressed.Invoke();
}

void DynamicFixedJoystick::ReleaseKeyInput() {
    if (!_keyHeld) return;
    _keyHeld = false;
    // Zeroed before Released goes out, so its listeners already find no input.
    _input = {0, 0};
    if (RectTransform* h = handle.get()) h->anchoredPosition = {0, 0};
    Released.Invoke();
}
