#include "game/items/MagnetizedObjectController.h"

#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "game/items/DropItemController.h"

void MagnetizedObjectController::MagnetTo(Transform* to) {
    _to.Reset(to);
    _attracted = to != nullptr;
    if (_attracted) SetReceivesUpdates(true);
    if (Rigidbody* rb = GetComponent<Rigidbody>()) Destroy(rb);
    for (Collider* collider : GetComponents<Collider>()) {
        // Destruction lands at the end of the frame; disabling now keeps the rest of this step quiet.
        collider->SetEnabled(false);
        Destroy(collider);
    }
}

void MagnetizedObjectController::Update() {
    if (!_attracted) return;
    Transform* to = _to.get();
    if (!to) {
        // The player left (died, room changed): the drop was already paid for, so it just goes.
        Destroy(gameObject());
        _attracted = false;
        return;
    }
    Transform* tr = _tr.get() ? _tr.get() : transform();
    Vector3 position = tr->position();
    Vector3 target = to->position();
    float d = VectorMath::Distance(position, target);
    float step = Time::deltaTime() * c_speed;
    if (d > step) {
        tr->SetPosition(VectorMath::Lerp(position, target, Mathf::Clamp01(step / d)));
        return;
    }
    if (auto* item = GetComponent<DropItemController>(); item && !item->GrabEffect.empty())
        Instantiate(item->GrabEffect, position, Rotation::Identity());
    Destroy(gameObject());
    _attracted = false;
}

GEARKEEP_REGISTER_COMPONENT(MagnetizedObjectController);
