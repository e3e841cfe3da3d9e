/*
 * Swims a fish along its heading and steers it away from obstacles. Each physics step casts a ray
 * ahead: a clear path moves the fish, while a hit spends the step on choosing a new heading. Start
 * caches the transform that FixedUpdate depends on and picks a random first heading.
 * ChangeDirection passes each heading through RotateTowards and then turns the body to match.
 */
#include "game/items/FishMovingController.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"

GEARKEEP_REGISTER_COMPONENT(FishMovingController);

void FishMovingController::VisitFields(FieldVisitor& v) { v.Field("_speed", _speed); }

void FishMovingController::Start() {
    _tr = Ref<Transform>(transform());
    _rb = Ref<Rigidbody>(GetComponent<Rigidbody>());
    float x = Random::Range(-1.0f, 1.0f);
    float z = Random::Range(-1.0f, 1.0f);
    ChangeDirection(Vector3(x, 0, z));
}

Vector3 FishMovingController::RotateTowards(const Vector3& direction, const Vector3& target, float maxRadians) {
    float length = VectorMath::Magnitude(direction);
    Vector3 from = VectorMath::Normalized(direction);
    Vector3 to = VectorMath::Normalized(target);
    // Without a usable length or target there is no angle to measure, so the direction comes back
    // unchanged.
    if (length <= 1e-5f || VectorMath::SqrMagnitude(to) == 0) return direction;
    float angle = VectorMath::Angle(from, to) * Mathf::Deg2Rad;
    // From forward to right is about 1.57 radians: a limit of 2 returns right itself, while a
    // limit of 0.5 turns about 29 degrees of the way.
    if (angle <= maxRadians) return to * length;
    Vector3 axis = glm::cross(from, to);
    // Opposite headings have no plane of their own: turn about the vertical, as a fish would.
    if (VectorMath::SqrMagnitude(axis) < 1e-10f) axis = Vec3::up;
    Quaternion turn = glm::angleAxis(maxRadians, VectorMath::Normalized(axis));
    return turn * from * length;
}

void FishMovingController::ChangeDirection(Vector3 direction) {
    Vector3 heading = VectorMath::Magnitude(direction) > 1e-5f ? VectorMath::Normalized(direction) : Vector3(0, 0, 0);
    float limit = Random::Range(0.0f, 35.0f);
    float r = Random::Range(0.0f, 1.0f);
    Vector3 right = transform()->right();
    Vector3 side = r > 0.5f ? right : -right;
    // The limit is in radians, so most draws turn the fish fully to its side.
    _currentDirection = RotateTowards(heading, side, limit);
    RotateToCurrentDirection();
}

void FishMovingController::RotateToCurrentDirection() {
    Transform* body = transform()->Find("Body");
    if (!body) return;
    float yaw = VectorMath::SignedAngle(Vec3::forward, _currentDirection, Vec3::up);
    body->SetRotation(Rotation::AngleAxis(yaw, Vec3::up));
}

void FishMovingController::FixedUpdate() {
    Transform* tr = _tr.get();
    if (!tr) return;
    Vector3 position = tr->position();
    if (auto hit = Physics::Raycast(position + Vector3(0, 0.1f, 0), _currentDirection, LookAhead, Physics::AllLayers)) {
        // The height is dropped to keep the heading level; the ray starts 0.1 above the fish, and
        // keeping that offset would tilt its path.
        ChangeDirection(Vector3(hit->point.x - position.x, 0, hit->point.z - position.z));
        return;
    }
    // At the default speed, a step of 0.02 s moves the fish 0.03 units.
    Vector3 next = position + _currentDirection * _speed * Time::fixedDeltaTime();
    if (Rigidbody* rb = _rb.get())
        rb->MovePosition(next);
    else
        tr->SetPosition(next);
}
