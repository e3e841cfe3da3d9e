// The game's on-screen joystick: the base jumps under the finger that touches its area, trails a finger
// that goes further than `moveThreshold` base radii, and goes home when the finger lifts. On desktop the
// keyboard and the mouse aim drive it through the key input below, with the same notifications.
#pragma once

#include "engine/ui/Joystick.h"

class DynamicFixedJoystick : public Joystick {
public:
    static constexpr const char* kTypeName = "DynamicFixedJoystick";
    const char* TypeName() const override { return kTypeName; }

    float MoveThreshold() const { return moveThreshold; }
    // Stored as its absolute value: a negative threshold would drag the base on every touch.
    void SetMoveThreshold(float value);

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;

    // Key input while no finger holds the joystick: the first call raises the drag notification with
    // the input and then the press notification, later calls raise the drag notification when the input
    // changes. The input is cut to length 1 and to zero at or below the dead zone, as a finger's is.
    void SetKeyInput(Vector2 input);
    // Ends a key hold: input zero, handle centred, release notification. Nothing when no key holds it.
    void ReleaseKeyInput();
    bool isKeyHeld() const { return _keyHeld; }

    Vector2 startPosition() const { return _startPosition; }

    float moveThreshold = 1;  // base radii; the base follows a finger beyond it

protected:
    void HandleInput(float magnitude, Vector2 normalised, Vector2 radius) override;

private:
    Vector2 _startPosition{0, 0};
    int _finger = -1;  // the finger whose down moved the base
    bool _keyHeld = false;
};
