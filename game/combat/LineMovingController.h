// Patrols in straight lines along the room's axes: a new random axis direction every few seconds, and
// at once whenever something stands within reach ahead.
#pragma once

#include "engine/core/Core.h"

class Rigidbody;

class LineMovingController : public Component {
public:
    static constexpr const char* kTypeName = "LineMovingController";

    void VisitFields(FieldVisitor& v) override { v.Field("_speed", _speed); }
    void Start() override;
    void FixedUpdate() override;

    const Vector3& currentDirection() const { return _currentDirection; }
    float changePeriod() const { return _changePeriod; }
    // How many directions have been chosen since start (the first one included).
    int directionChanges() const { return _directionChanges; }

    // How far ahead (units) and how high above the origin the way is probed.
    static constexpr float kProbeLength = 0.75f;
    static constexpr float kProbeHeight = 0.2f;
    static constexpr float kFirstChange = 2;  // s after start

private:
    void ChangeDirection();

    float _speed = 1.5f;  // units/s
    Vector3 _currentDirection{0, 0, 1};
    Transform* _tr = nullptr;
    Ref<Rigidbody> _rb;
    float _changePeriod = 0;  // s, drawn once in [7, 15]
    int _directionChanges = 0;
};
