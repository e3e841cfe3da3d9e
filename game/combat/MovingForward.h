// Slides its object along its own forward direction at a steady speed (effects, simple movers).
#pragma once

#include "engine/core/Core.h"

class MovingForward : public Component {
public:
    static constexpr const char* kTypeName = "MovingForward";

    void VisitFields(FieldVisitor& v) override { v.Field("_speed", _speed); }
    void SetSpeed(float speed) { _speed = speed; }
    void Update() override { transform()->Translate(transform()->forward() * (_speed * Time::deltaTime()), Space::World); }

private:
    float _speed = 0;  // units/s
};
