/*
 * Flies the boss up and down again across the room and times the turrets around the flight. Attack
 * takes the horizontal speed from TakeOff, resets the flight clock, cancels calls left from an
 * earlier flight and schedules the new ones. FixedUpdate advances the clock and moves the owner
 * while the ability is active.
 */
#include "game/combat/FinalBossActivateTurretsAttackAbility.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "game/combat/HiddenTurretController.h"

namespace {
constexpr float kClimbSpeed = 1;  // units/s
}  // namespace

void FinalBossActivateTurretsAttackAbility::Attack(Transform* target) {
    speed = TakeOff(target, _duration);
    _flyingDuration = 0;
    CancelInvoke("StopFlying");
    CancelInvoke("ShowTurrets");
    CancelInvoke("HideTurrets");
    Invoke("StopFlying", _duration, [this] { EndFlight(); });
    // A flight too short to hide the turrets again before it lands leaves them down: raised, they would
    // stay out until some later flight lowered them.
    float hideAt = _duration - kTurretMargin;
    // A _duration of 2 raises the turrets at 0.3 s and hides them at 1.7 s; with 0.5, hideAt is
    // 0.2 and they stay down.
    if (hideAt > kTurretMargin) {
        Invoke("ShowTurrets", kTurretMargin, [] { ShowTurrets(); });
        Invoke("HideTurrets", hideAt, [] { HideTurrets(); });
    }
}

void FinalBossActivateTurretsAttackAbility::FixedUpdate() {
    const float dt = Time::fixedDeltaTime();
    if (_flyingDuration < _duration) _flyingDuration += dt;
    AttackAbility::FixedUpdate();
    if (!_active) return;
    // With a _duration of 4 the boss climbs until the clock reaches 2 and then sinks at the same
    // rate, about 2 units each way.
    StepOwner(dt * speed, (_flyingDuration < 0.5f * _duration ? kClimbSpeed : -kClimbSpeed) * dt);
}

void FinalBossActivateTurretsAttackAbility::ShowTurrets() {
    for (HiddenTurretController* turret : FindObjectsOfType<HiddenTurretController>()) turret->Show();
}

void FinalBossActivateTurretsAttackAbility::HideTurrets() {
    for (HiddenTurretController* turret : FindObjectsOfType<HiddenTurretController>()) turret->Hide();
}

// A boss destroyed in mid-flight may not reach its scheduled HideTurrets call.
void FinalBossActivateTurretsAttackAbility::OnDestroy() { HideTurrets(); }

GEARKEEP_REGISTER_COMPONENT(FinalBossActivateTurretsAttackAbility);
