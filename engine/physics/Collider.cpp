/*
 * Turns a collider's own sizes and its transform into world-space geometry, and answers
 * nearest-point and bounding-box questions on that. Geometry is built afresh on each call: the
 * concrete collider fills in kind and sizes through ScaledShape, then the base adds centre and
 * rotation. Setters and field reading only store values and signal the change; the physics world
 * picks it up at its next sync, before a step or query. Enabling and disabling add the collider to
 * that world and take it out.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsInternal.h"

#include <algorithm>
#include <cmath>

// Geometry ---------------------------------------------------------------------------------------------

namespace {
Vector3 Axis(int axis) { return axis == 0 ? Vec3::right : axis == 2 ? Vec3::forward : Vec3::up; }

Vector3 ClosestOnSphere(const Vector3& c, float r, const Vector3& p) {
    Vector3 d = p - c;
    float len = glm::length(d);
    // Also covers p at the centre, where len is 0 and the division below would fail.
    if (len <= r) return p;
    return c + d * (r / len);
}
}  // namespace

Vector3 ColliderGeometry::ClosestPoint(const Vector3& p) const {
    switch (kind) {
        case Kind::Box: {
            Vector3 local = glm::inverse(rotation) * (p - center);
            Vector3 clamped = glm::clamp(local, -halfExtents, halfExtents);
            // Returning p itself, not its round trip through the rotation, keeps the distance for
            // an inside point at exactly 0.
            if (clamped == local) return p;
            return center + rotation * clamped;
        }
        case Kind::Sphere: return ClosestOnSphere(center, radius, p);
        case Kind::Capsule: {
            Vector3 axisDir = rotation * Axis(axis);
            // Nearest point on the segment between the cap centres; the capsule is then a sphere
            // around that point.
            float t = Mathf::Clamp(glm::dot(p - center, axisDir), -halfSegment, halfSegment);
            return ClosestOnSphere(center + axisDir * t, radius, p);
        }
    }
    return p;
}

Bounds ColliderGeometry::bounds() const {
    Bounds b;
    b.center = center;
    switch (kind) {
        case Kind::Box: {
            glm::mat3 m = glm::mat3_cast(rotation);
            // glm matrices are indexed by column first, so m[0][row] is the box's X axis along
            // world axis row. Half sizes (1, 2, 3) turned 90 degrees about Z give extents (2, 1,
            // 3).
            for (int row = 0; row < 3; ++row)
                b.extents[row] = std::fabs(m[0][row]) * halfExtents.x + std::fabs(m[1][row]) * halfExtents.y +
                                 std::fabs(m[2][row]) * halfExtents.z;
            break;
        }
        case Kind::Sphere: b.extents = Vector3(radius); break;
        case Kind::Capsule: b.extents = glm::abs(rotation * Axis(axis)) * halfSegment + Vector3(radius); break;
    }
    return b;
}

// Collider ---------------------------------------------------------------------------------------------

void Collider::Changed() {
    // Both signals are needed: the dirty mark makes the next sync look at all when no transform
    // moved, and the revision tells it which collider to update.
    ++_revision;
    physics_detail::ComponentChanged();
}

void Collider::SetIsTrigger(bool value) {
    if (_isTrigger == value) return;
    _isTrigger = value;
    Changed();
}

void Collider::SetCenter(const Vector3& value) {
    _center = value;
    Changed();
}

ColliderGeometry Collider::geometry() const {
    ColliderGeometry g;
    Transform* t = transform();
    ScaledShape(glm::abs(t->lossyScale()), g);
    g.center = t->TransformPoint(_center);
    g.rotation = t->rotation();
    return g;
}

Vector3 Collider::ClosestPoint(const Vector3& point) const { return geometry().ClosestPoint(point); }
Bounds Collider::bounds() const { return geometry().bounds(); }

void Collider::OnEnable() { physics_detail::RegisterCollider(*this); }
void Collider::OnDisable() { physics_detail::UnregisterCollider(*this); }

void Collider::VisitFields(FieldVisitor& v) {
    bool trigger = _isTrigger;
    v.Field("isTrigger", trigger);
    v.Field("center", _center);
    if (v.reading()) {
        // Needed even when the trigger flag stays the same, since SetIsTrigger then returns early
        // and a newly read centre would go unnoticed.
        Changed();
        SetIsTrigger(trigger);
    }
}

void BoxCollider::SetSize(const Vector3& value) {
    _size = value;
    Changed();
}

void BoxCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    v.Field("size", _size);
    if (v.reading()) Changed();
}

void BoxCollider::ScaledShape(const Vector3& scale, ColliderGeometry& out) const {
    out.kind = ColliderGeometry::Kind::Box;
    out.halfExtents = glm::abs(_size) * scale * 0.5f;
}

void SphereCollider::SetRadius(float value) {
    _radius = value;
    Changed();
}

void SphereCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    v.Field("radius", _radius);
    if (v.reading()) Changed();
}

void SphereCollider::ScaledShape(const Vector3& scale, ColliderGeometry& out) const {
    out.kind = ColliderGeometry::Kind::Sphere;
    out.radius = std::fabs(_radius) * std::max({scale.x, scale.y, scale.z});
}

void CapsuleCollider::SetRadius(float value) {
    _radius = value;
    Changed();
}
void CapsuleCollider::SetHeight(float value) {
    _height = value;
    Changed();
}
void CapsuleCollider::SetDirection(int axis) {
    // The value indexes the scale vector in ScaledShape, so it must stay within 0 to 2.
    _direction = Mathf::Clamp(axis, 0, 2);
    Changed();
}

void CapsuleCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    v.Field("radius", _radius);
    v.Field("height", _height);
    v.Field("direction", _direction);
    if (v.reading()) {
        _direction = Mathf::Clamp(_direction, 0, 2);
        Changed();
    }
}

void CapsuleCollider::ScaledShape(const Vector3& scale, ColliderGeometry& out) const {
    out.kind = ColliderGeometry::Kind::Capsule;
    out.axis = _direction;
    float along = scale[_direction];
    // The two axes across the capsule: direction 2 gives 0 and 1.
    float across = std::max(scale[(_direction + 1) % 3], scale[(_direction + 2) % 3]);
    out.radius = std::fabs(_radius) * across;
    // Radius 0.5 and height 2 at scale 1 leave 1 - 0.5 = 0.5; height 0.6 would give -0.2, held at
    // 0.
    out.halfSegment = std::max(0.0f, std::fabs(_height) * along * 0.5f - out.radius);
}
