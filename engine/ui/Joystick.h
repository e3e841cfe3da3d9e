// The on-screen joystick: a circular base with a handle, driven by one finger at a time.
//
// Input is the finger's offset from the base's centre divided by the base radius (canvas units), cut
// to length 1 and zero at or below the dead zone. Variants replace the input step (HandleInput) and
// the pointer handlers; each override should end by calling the base version.
#pragma once

#include "engine/ui/UI.h"

enum class AxisOptions { Both, Horizontal, Vertical };

class Joystick : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    static constexpr const char* kTypeName = "Joystick";
    Joystick() { _receivesUpdates = false; }
    const char* TypeName() const override { return kTypeName; }

    float handleRange = 1;  // handle travel in base radii
    float deadZone = 0;     // input length at or below which the input is zero
    AxisOptions axisOptions = AxisOptions::Both;
    Ref<RectTransform> background;  // the base; empty: this object's rect
    Ref<RectTransform> handle;

    // Drag: after every pointer movement, with the current input. Press: a pointer went down (after
    // the drag notification of that first point). Release: the pointer went up (input already zero).
    MulticastEvent<Vector2> Dragged;
    MulticastEvent<> Pressed;
    MulticastEvent<> Released;

    float Horizontal() const { return _input.x; }
    float Vertical() const { return _input.y; }
    Vector2 Direction() const { return _input; }
    bool isHeld() const { return _pointerId >= 0; }

    void VisitFields(FieldVisitor& v) override;
    void Start() override;
    void OnDisable() override;

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;

protected:
    // The replaceable input step: `magnitude` and `normalised` describe the raw input (before the
    // dead zone and the cut to length 1), `radius` is the base's half size in canvas units.
    virtual void HandleInput(float magnitude, Vector2 normalised, Vector2 radius);
    RectTransform* Base() const;
    Vector2 _input{0, 0};

private:
    void ResetInput();
    int _pointerId = -1;  // the finger that holds the joystick, -1 when free
};
