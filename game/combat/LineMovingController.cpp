/*
 * Walks along one axis at a constant speed, with ChangeDirection called both by a repeating timer
 * and by the ray that FixedUpdate casts ahead.
 */
#include "game/combat/LineMovingController.h"

#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"

void LineMovingController::Start() {
    _tr = transform();
    _rb.Reset(GetComponent<Rigidbody>());
    ChangeDirection();
    _changePeriod = Random::Range(7.0f, 15.0f);
    CancelInvoke("ChangeDirection");
    // With a period of 9 the timer turns it at 2, 11 and 20 s; turns forced by the ray do not
    // shift these times.
    InvokeRepeating("ChangeDirection", kFirstChange, _changePeriod, [this] { ChangeDirection(); });
}

void LineMovingController::ChangeDirection() {
    ++_directionChanges;
    float u1 = Random::value();
    float u2 = Random::value();
    float s = u2 > 0.5f ? 1.0f : -1.0f;
    // One draw picks the axis, the other the sign: 0.7 and 0.2 give -x. The old direction may come
    // up again.
    _currentDirection = u1 > 0.5f ? Vector3{s, 0, 0} : Vector3{0, 0, s};
    if (Transform* body = transform()->Find("Body"))
        body->SetRotation(Rotation::AngleAxis(VectorMath::SignedAngle(Vec3::forward, _currentDirection, Vec3::up), Vec3::up));
}

void LineMovingController::FixedUpdate() {
    if (!_tr) return;
    Vector3 origin = _tr->position() + Vector3{0, kProbeHeight, 0};
    if (Physics::Raycast(origin, _currentDirection, kProbeLength, Physics::AllLayers)) {
        ChangeDirection();
        // No move in this step: the new direction is probed in the next one and redrawn if it is
        // blocked too.
        return;
    }
    Vector3 step = _currentDirection * (_speed * Time::deltaTime());
    if (Rigidbody* rb = _rb.get())
        rb->MovePosition(rb->position() + step);
    else
        _tr->SetPosition(_tr->position() + step);
}

GEARKEEP_REGISTER_COMPONENT(LineMovingController);
