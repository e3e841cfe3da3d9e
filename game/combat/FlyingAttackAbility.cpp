#include "game/combat/FlyingAttackAbility.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"

namespace {
constexpr float kClimbSpeed = 3;  // units/s
// The flight time counts whole physics steps while the shots come on the timer clock, so at a shot the
// count may lag the clock by up to one step; this much slack keeps the shot that would fall within the
// last period out, whatever the phase of the steps.
constexpr float kStepSlack = 0.03f;
}  // namespace

void FlyingAttackAbility::VisitFields(FieldVisitor& v) {
    AttackAbility::VisitFields(v);
    v.Field("_attackPeriod", _attackPeriod);
}

void FlyingAttackAbility::Attack(Transform* target) {
    speed = TakeOff(target, _duration);
    _flyingDuration = 0;
    CancelInvoke("StopFlying");
    CancelInvoke("FlyingAttack");
    Invoke("StopFlying", _duration, [this] { StopFlight(); });
    if (_attackPeriod > 0) InvokeRepeating("FlyingAttack", _attackPeriod, _attackPeriod, [this] { FlyingAttack(); });
}

void FlyingAttackAbility::FixedUpdate() {
    const float dt = Time::fixedDeltaTime();
    if (_flyingDuration < _duration) _flyingDuration += dt;
    AttackAbility::FixedUpdate();
    if (!_active) return;
    const float climb = _flyingDuration < 0.1f * _duration ? kClimbSpeed : _flyingDuration > 0.9f * _duration ? -kClimbSpeed : 0.0f;
    StepOwner(dt * speed, climb * dt);
}

void FlyingAttackAbility::FlyingAttack() {
    if (_active && _duration > _flyingDuration + _attackPeriod + kStepSlack) BaseAttack(_currentTarget.get());
}

void FlyingAttackAbility::StopFlight() {
    CancelInvoke("FlyingAttack");
    EndFlight();
}

GEARKEEP_REGISTER_COMPONENT(FlyingAttackAbility);
