#include "game/combat/MovingAttackAbility.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/physics/Physics.h"

namespace {
// The floor area the flights land on: the middle of an 11 × 7 room, half a cell in from its walls.
constexpr float kFlightAreaX = 4.5f;
constexpr float kFlightAreaZ = 3;
}  // namespace

std::string MovingAttackAbility::Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

void MovingAttackAbility::Update() {
    if (!_active) AttackAbility::Update();
}

Rigidbody* MovingAttackAbility::Body() {
    if (!_bodyLooked) {
        _bodyLooked = true;
        _rb.Reset(GetComponentInParent<Rigidbody>());
        if (!_rb)
            Debug::LogError(std::string(TypeName()) + " on \"" + gameObject()->name +
                            "\": the actor has no Rigidbody; its transform is moved instead");
    }
    return _rb.get();
}

Vector3 MovingAttackAbility::OwnerPosition() {
    Rigidbody* body = Body();
    return body ? body->position() : transform()->position();
}

void MovingAttackAbility::MoveOwner(const Vector3& position) {
    if (Rigidbody* body = Body()) {
        // The move alone carries the owner: a bump picked up on the way (a wall, the player) would
        // otherwise keep it drifting, since these actors fly without gravity.
        if (!body->isKinematic()) body->SetVelocity({0, 0, 0});
        body->MovePosition(position);
    } else
        transform()->SetPosition(position);
}

void MovingAttackAbility::PutOwnerDown() {
    // At once rather than at the next step: a walking actor's move controller would overwrite a pending
    // move with its own, at the old height.
    Rigidbody* body = Body();
    Transform* owner = body ? body->transform() : transform();
    Vector3 p = owner->position();
    owner->SetPosition({p.x, 0, p.z});
}

float MovingAttackAbility::HorizontalDistanceToTarget(const Vector3& from) const {
    return std::hypot(_targetPosition.x - from.x, _targetPosition.z - from.z);
}

Vector3 MovingAttackAbility::StepTowardTarget(const Vector3& from, float step) const {
    float distance = HorizontalDistanceToTarget(from);
    float t = distance > 0 ? std::clamp(step / distance, 0.0f, 1.0f) : 1.0f;
    return {from.x + (_targetPosition.x - from.x) * t, from.y, from.z + (_targetPosition.z - from.z) * t};
}

void MovingAttackAbility::StepOwner(float step, float climb) {
    const Vector3 position = OwnerPosition();
    Vector3 next = StepTowardTarget(position, step);
    if (climb > 0)
        next.y = position.y + climb;
    else if (climb < 0)
        next.y = std::max(0.0f, position.y + climb);
    MoveOwner(next);
}

float MovingAttackAbility::TakeOff(Transform* target, float duration) {
    _currentTarget.Reset(target);
    _currentCooldown = kHoldCooldown;
    float x = Random::Range(-kFlightAreaX, kFlightAreaX);
    float z = Random::Range(-kFlightAreaZ, kFlightAreaZ);
    Debug::LogDebug("Pos = " + Number(x) + ", " + Number(z));
    _targetPosition = {x, 0, z};
    Debug::LogDebug("Start flying!");
    _active = true;
    float distance = HorizontalDistanceToTarget(OwnerPosition());
    // A flight of no time (bad editor data) arrives within one step.
    return duration > 0 ? distance / duration : distance / Time::fixedDeltaTime();
}

void MovingAttackAbility::EndFlight() {
    Debug::LogDebug("Stop flying!");
    PutOwnerDown();
    _currentTarget.Reset();
    _active = false;
}
