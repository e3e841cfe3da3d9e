#include "game/combat/MoveController.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"

void MoveController::Start() {
    _body.Reset(transform()->Find("Body"));
    _rb.Reset(GetComponent<Rigidbody>());
}

void MoveController::FixedUpdate() {
    if (!isMoving) return;
    Transform* target = _target.get();
    if (!target) return;
    Rigidbody* rb = _rb.get();
    Vector3 own = rb ? rb->position() : transform()->position();
    Vector3 d = target->position() - own;
    float length = VectorMath::Magnitude(d);
    if (length <= Mathf::Epsilon) return;
    float fraction = Mathf::Clamp01(Time::deltaTime() * _speed / length);
    // Height belongs to physics (gravity, stairs): only x and z are walked.
    Vector3 next{own.x + d.x * fraction, own.y, own.z + d.z * fraction};
    if (rb)
        rb->MovePosition(next);
    else
        transform()->SetPosition(next);
    if (Transform* body = _body.get()) {
        // Facing is measured on the floor plane: a target standing higher must not tilt the yaw.
        Vector3 flat{d.x, 0, d.z};
        if (VectorMath::SqrMagnitude(flat) > Mathf::Epsilon)
            body->SetLocalRotation(Rotation::AngleAxis(VectorMath::SignedAngle(Vec3::forward, flat, Vec3::up), Vec3::up));
    }
}

GEARKEEP_REGISTER_COMPONENT(MoveController);
