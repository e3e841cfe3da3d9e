// Colliders: the shapes physics knows an object by. A collider on an object with a Rigidbody, or on a
// child of one (no Rigidbody in between), belongs to that body and moves with it; every other collider
// is static and follows its transform when code moves it.
//
// Sizes are in the object's local units: the transform's lossy scale applies (a sphere takes the
// largest scale component, a capsule's radius the larger of the two across its axis).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>

class Rigidbody;

// An axis-aligned box in world space.
// A collider's shape in world space after scale: what queries and the physics world both use.
struct ColliderGeometry {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vector3 center{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 halfExtents{0, 0, 0};  // box
    float radius = 0;              // sphere and capsule
    float halfSegment = 0;         // capsule: half the distance between the centres of its caps
    int axis = 1;                  // capsule: 0 X, 1 Y, 2 Z (local)

    // The point of the shape nearest to p; p itself when it lies inside.
    Vector3 ClosestPoint(const Vector3& p) const;
    Bounds bounds() const;
};

class Collider : public Component {
public:
    Collider() { _receivesUpdates = false; }

    // A trigger reports overlaps (OnTriggerEnter/Exit) and never pushes anything.
    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool value);
    // Centre of the shape in the object's local space.
    const Vector3& center() const { return _center; }
    void SetCenter(const Vector3& value);

    // The Rigidbody this collider moves with: the nearest enabled one on this object or a parent.
    Rigidbody* attachedRigidbody() const;

    // Exact (not rounded at corners like the physics margin): the point of the collider nearest to
    // `point`, or `point` itself when it is inside.
    Vector3 ClosestPoint(const Vector3& point) const;
    // World-space box around the collider.
    Bounds bounds() const;
    ColliderGeometry geometry() const;

    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& visitor) override;

    // Bumped whenever a shape value changes, so the physics world rebuilds only what changed.
    uint32_t revision() const { return _revision; }

protected:
    // Kind and sizes for the given (absolute) lossy scale; centre and rotation are filled in by the caller.
    virtual void ScaledShape(const Vector3& scale, ColliderGeometry& out) const = 0;
    void Changed();

private:
    friend class PhysicsWorld;
    bool _isTrigger = false;
    Vector3 _center{0, 0, 0};
    uint32_t _revision = 0;
    void* _record = nullptr;  // the physics world's record while registered
};

class BoxCollider final : public Collider {
public:
    static constexpr const char* kTypeName = "BoxCollider";
    const char* TypeName() const override { return kTypeName; }

    const Vector3& size() const { return _size; }
    void SetSize(const Vector3& value);
    void VisitFields(FieldVisitor& visitor) override;

protected:
    void ScaledShape(const Vector3& scale, ColliderGeometry& out) const override;

private:
    Vector3 _size{1, 1, 1};
};

class SphereCollider final : public Collider {
public:
    static constexpr const char* kTypeName = "SphereCollider";
    const char* TypeName() const override { return kTypeName; }

    float radius() const { return _radius; }
    void SetRadius(float value);
    void VisitFields(FieldVisitor& visitor) override;

protected:
    void ScaledShape(const Vector3& scale, ColliderGeometry& out) const override;

private:
    float _radius = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    static constexpr const char* kTypeName = "CapsuleCollider";
    const char* TypeName() const override { return kTypeName; }

    float radius() const { return _radius; }
    void SetRadius(float value);
    // Whole height, caps included; a height below twice the radius makes a sphere.
    float height() const { return _height; }
    void SetHeight(float value);
    // Local axis of the capsule: 0 X, 1 Y, 2 Z.
    int direction() const { return _direction; }
    void SetDirection(int axis);
    void VisitFields(FieldVisitor& visitor) override;

protected:
    void ScaledShape(const Vector3& scale, ColliderGeometry& out) const override;

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};
