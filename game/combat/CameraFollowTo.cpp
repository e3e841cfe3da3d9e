/*
 * Holds the camera at a constant offset from an object found by name. Start switches the camera
 * off and searches once; while there is no target, LateUpdate searches again each frame, and
 * finding it settles the offset and switches the camera on.
 */
#include "game/combat/CameraFollowTo.h"

#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"

GEARKEEP_REGISTER_COMPONENT(CameraFollowTo);

void CameraFollowTo::Start() {
    if (auto* camera = GetComponent<Camera>()) camera->SetEnabled(false);
    _tr = transform();
    FindTarget();
}

void CameraFollowTo::FindTarget() {
    if (_to) return;
    GameObject* target = GameObject::Find(_objectNameToFollow);
    if (!target) return;
    _to = target->transform();
    // A camera at (0, 10, -6) and a target at (0, 0, 2) give (0, 10, -8), which LateUpdate adds to
    // the target's position.
    if (_autoDistance) _distance = transform()->position() - target->transform()->position();
    if (auto* camera = GetComponent<Camera>()) camera->SetEnabled(true);
}

// After every Update, so the camera shows where the player ended this frame.
void CameraFollowTo::LateUpdate() {
    Transform* to = _to.get();
    if (!to) {
        FindTarget();
        return;
    }
    if (Transform* tr = _tr.get()) tr->SetPosition(to->position() + _distance);
}
