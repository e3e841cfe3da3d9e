/*
 * Picks the tagged object closest in 3D by polling, and holds it in a Ref that the accessors read.
 * Between two polls the choice stands even if another object comes closer, while DistanceToTarget
 * measures current positions on each call.
 */
#include "game/combat/FindTargetController.h"

#include <limits>

#include "engine/scene/ComponentRegistry.h"

void FindTargetController::Start() {
    Search();
    CancelInvoke("Search");
    InvokeRepeating("Search", kSearchPeriod, kSearchPeriod, [this] { Search(); });
}

void FindTargetController::Search() {
    Vector3 own = transform()->position();
    Transform* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (GameObject* go : GameObject::FindGameObjectsWithTag("Enemy")) {
        // Never its own object: a seeker standing among enemies wants someone else.
        if (go == gameObject() || go->IsDestroyPending()) continue;
        // Squared lengths rank like lengths without a root: 25 beats 36 as 5 beats 6.
        float d = VectorMath::SqrMagnitude(go->transform()->position() - own);
        if (d < best) {
            best = d;
            nearest = go->transform();
        }
    }
    // With no candidate this stores null, which drops the old target.
    _target.Reset(nearest);
}

float FindTargetController::DistanceToTarget() const {
    Transform* target = _target.get();
    if (!target) return std::numeric_limits<float>::infinity();
    return VectorMath::Distance(transform()->position(), target->position());
}

GEARKEEP_REGISTER_COMPONENT(FindTargetController);
