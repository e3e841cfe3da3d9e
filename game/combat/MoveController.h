// Walks an enemy toward its target in the physics step, on the floor plane only, with its "Body"
// turned the way it walks. The enemy controller switches it on and off around attacks.
#pragma once

#include "engine/core/Core.h"

class Rigidbody;

class MoveController : public Component {
public:
    static constexpr const char* kTypeName = "MoveController";

    void VisitFields(FieldVisitor& v) override { v.Field("_speed", _speed); }
    void Start() override;
    void FixedUpdate() override;

    void SetTarget(Transform* target) { _target.Reset(target); }
    void StartMove() { isMoving = true; }
    void StopMove() { isMoving = false; }

    bool isMoving = false;

private:
    float _speed = 2;  // units/s
    Ref<Transform> _body;
    Ref<Rigidbody> _rb;
    Ref<Transform> _target;
};
