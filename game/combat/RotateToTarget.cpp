#include "game/combat/RotateToTarget.h"

#include "engine/scene/ComponentRegistry.h"

void RotateToTarget::Update() {
    Transform* target = _target.get();
    if (!target) return;
    // A target that left the scene's play (the dead player switched off) is let go for good.
    if (!target->gameObject()->activeInHierarchy()) {
        _target.Reset();
        return;
    }
    Transform* part = _objectToRotate.get();
    if (!part) return;
    // Aimed at chest height rather than the feet.
    part->LookAt(target->position() + Vector3{0, 0.7f, 0}, Vec3::up);
    if (_withoutXAxis) {
        Vector3 euler = part->localEulerAngles();
        euler.x = 0;
        part->SetLocalEulerAngles(euler);
    }
}

GEARKEEP_REGISTER_COMPONENT(RotateToTarget);
