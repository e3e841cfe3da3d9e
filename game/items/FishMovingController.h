// A fish in the aquarium: swims straight on at a steady speed and, when the glass (or anything solid)
// is within half a unit ahead, stops for that step and turns to its left or right. Only the child
// "Body" turns; the fish's root keeps its rotation, so the sides it turns to are the root's.
#pragma once

#include "engine/core/Core.h"
#include "engine/physics/Rigidbody.h"

class FishMovingController : public Component {
public:
    static constexpr const char* kTypeName = "FishMovingController";
    const char* TypeName() const override { return kTypeName; }

    static constexpr float LookAhead = 0.5f;  // units of the ray that finds the glass

    void VisitFields(FieldVisitor& v) override;
    void Start() override;
    void FixedUpdate() override;

    // A new heading from the direction: turned toward the root's right or left by a random limit.
    void ChangeDirection(Vector3 direction);
    void RotateToCurrentDirection();

    const Vector3& currentDirection() const { return _currentDirection; }
    float speed() const { return _speed; }

    // `direction` turned toward `target` by at most `maxRadians`, keeping its length.
    static Vector3 RotateTowards(const Vector3& direction, const Vector3& target, float maxRadians);

private:
    float _speed = 1.5f;  // units/s
    Vector3 _currentDirection{0, 0, 1};
    Ref<Transform> _tr;
    Ref<Rigidbody> _rb;
};
