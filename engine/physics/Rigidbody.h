// Rigidbody: makes its object (and the colliders on it and its children) move under physics, or, when
// kinematic, move only where code puts it while still pushing dynamic bodies and counting for triggers.
// Removing or disabling it leaves the colliders static.
//
// Forces, impulses and MovePosition are collected and applied at the next physics step, so reading
// `velocity()` right after an impulse still shows the old value; SetVelocity acts at once.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>

enum class ForceMode {
    Force,           // mass × distance / s², spread over the step
    Acceleration,    // distance / s², spread over the step, mass ignored
    Impulse,         // mass × distance / s, at once
    VelocityChange,  // distance / s, at once, mass ignored
};

// Bit flags; rotations and positions are frozen about / along world axes.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
    FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
inline RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
inline RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<int>(a) & static_cast<int>(RigidbodyConstraints::FreezeAll));
}
inline bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

class Rigidbody final : public Component {
public:
    static constexpr const char* kTypeName = "Rigidbody";
    const char* TypeName() const override { return kTypeName; }

    Rigidbody() { _receivesUpdates = false; }

    float mass() const { return _mass; }
    void SetMass(float value);  // kept above zero
    // Linear and angular damping per second (0: none).
    float drag() const { return _drag; }
    void SetDrag(float value);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float value);
    bool isKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool value);
    // Share of the speed kept when bouncing off static geometry, 0 (none, the default) to 1.
    float bounciness() const { return _bounciness; }
    void SetBounciness(float value);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool value);
    RigidbodyConstraints constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints value);

    // World units per second; components along frozen axes read and write as zero.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& value);
    // Radians per second about world axes.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& value);

    // The body's pose (the transform's world pose).
    Vector3 position() const;
    Quaternion rotation() const;
    // Moves the body at the next physics step: a kinematic body sweeps there (pushing what is in the
    // way), a dynamic one is placed there and keeps its velocity. A dynamic body with move blockers
    // sweeps its shape there instead and stops at the first solid of those layers, sliding along it
    // with what is left of the move, so a body walked into a wall step after step never sinks into it
    // (a placed body sinks until the contact's push matches the step, and through a thin wall).
    void MovePosition(const Vector3& position);
    // Layers (bit mask) that stop this body's MovePosition; 0, the default, places it wherever it is told.
    int moveBlockers() const { return _moveBlockers; }
    void SetMoveBlockers(int layerMask) { _moveBlockers = layerMask; }
    void MoveRotation(const Quaternion& rotation);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // About world axes.
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // A sleeping body costs nothing until something touches it, a force reaches it or code moves it. A
    // dynamic body that has been all but still (under 0.1 units/s and 0.15 rad/s) for half a second falls
    // asleep by itself.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& visitor) override;

    uint32_t revision() const { return _revision; }

private:
    friend class PhysicsWorld;
    void Changed();

    float _mass = 1;
    float _drag = 0;
    float _angularDrag = 0.05f;
    float _bounciness = 0;
    bool _isKinematic = false;
    bool _useGravity = true;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    int _moveBlockers = 0;
    uint32_t _revision = 0;

    // Waiting for the next step (or for the body to exist in the physics world).
    Vector3 _velocity{0, 0, 0};
    Vector3 _angularVelocity{0, 0, 0};
    bool _velocitySet = false;
    bool _angularVelocitySet = false;
    Vector3 _force{0, 0, 0};            // Force
    Vector3 _acceleration{0, 0, 0};     // Acceleration
    Vector3 _impulse{0, 0, 0};          // Impulse
    Vector3 _velocityChange{0, 0, 0};   // VelocityChange
    Vector3 _torque{0, 0, 0};
    Vector3 _angularAcceleration{0, 0, 0};
    Vector3 _torqueImpulse{0, 0, 0};
    Vector3 _angularVelocityChange{0, 0, 0};
    bool _hasMovePosition = false;
    bool _hasMoveRotation = false;
    Vector3 _movePosition{0, 0, 0};
    Quaternion _moveRotation{1, 0, 0, 0};
    int _sleepRequest = 0;  // -1 wake, +1 sleep, applied when the body exists
    void* _record = nullptr;
};
