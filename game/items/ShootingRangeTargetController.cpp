/*
 * Drifts a target along its own right axis, backwards, until a shot kills it or its timer runs
 * out. Either way the range is told first and the object destroyed afterwards, and a pending
 * destruction blocks a second report. The end area reports a missed bullet when a collider enters
 * it.
 */
#include "game/items/ShootingRangeTargetController.h"

#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/combat/DamageableObject.h"
#include "game/items/ShootingRangeController.h"

GEARKEEP_REGISTER_COMPONENT(ShootingRangeTargetController);
GEARKEEP_REGISTER_COMPONENT(ShootingRangeEndArea);

void ShootingRangeTargetController::Start() {
    _transform.Reset(transform());
    if (auto* health = GetComponent<DamageableObject>())
        health->Delegate = this;
    else
        Debug::LogWarning("ShootingRangeTargetController: " + gameObject()->name + " has no health; no shot can hit it");
    Invoke("GoAway", _destroyTime, [this] { GoAway(); });
}

void ShootingRangeTargetController::Update() {
    // Scaling by the frame time keeps the drift speed the same at any frame rate.
    if (Transform* tr = _transform.get()) tr->SetPosition(tr->position() - tr->right() * (Time::deltaTime() * Speed));
}

void ShootingRangeTargetController::OnDeath() {
    // Two shots in one step: the target counts once.
    if (gameObject()->IsDestroyPending()) return;
    if (auto* range = FindObjectOfType<ShootingRangeController>()) range->HitTarget();
    Destroy(gameObject());
}

void ShootingRangeTargetController::GoAway() {
    // A target shot in the same step as its timeout has already counted as a hit and must not
    // schedule a loss as well.
    if (gameObject()->IsDestroyPending()) return;
    if (auto* range = FindObjectOfType<ShootingRangeController>()) range->TargetLeft();
    Destroy(gameObject());
}

void ShootingRangeEndArea::OnTriggerEnter(Collider& /*other*/) {
    if (auto* range = FindObjectOfType<ShootingRangeController>()) range->MissBullet();
}
