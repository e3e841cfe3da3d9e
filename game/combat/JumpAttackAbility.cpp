/*
 * Runs a leap on two clocks: Attack fixes the landing point, StartJump derives the duration and
 * sets a timer for Land, and FixedUpdate moves the owner in between. Land ends the leap by time,
 * wherever the owner has got to.
 */
#include "game/combat/JumpAttackAbility.h"

#include <algorithm>

#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "game/app/SoundController.h"

namespace {
constexpr float kClimbSpeed = 2;     // units/s up in the first half, down in the second
}  // namespace

void JumpAttackAbility::VisitFields(FieldVisitor& v) {
    AttackAbility::VisitFields(v);
    v.Field("_landingMarkerPrefab", _landingMarkerPrefab);
    v.Field("_lookAhead", _lookAhead);
}

void JumpAttackAbility::Attack(Transform* target) {
    _currentCooldown = kHoldCooldown;
    // Without a target the enemy hops where it stands.
    Vector3 at = target ? target->position() : OwnerPosition();
    _targetPosition = {at.x, 0, at.z};
    StartJump();
}

void JumpAttackAbility::StartJump() {
    if (SoundController* sound = SoundController::GetInstance()) sound->RobotJump();
    _active = true;
    _currentDuration = 0;
    // A target 3 units away gives 0.5 s; a hop in place gives 0.
    _duration = HorizontalDistanceToTarget(OwnerPosition()) / speed;
    Debug::LogDebug("Duration = " + Number(_duration));
    // A jump started before the last one landed cancels that landing below, so its marker has to
    // be removed here.
    if (GameObject* old = _landingMarker.get()) Destroy(old);
    _landingMarker.Reset();
    if (!_landingMarkerPrefab.empty())
        _landingMarker.Reset(Instantiate(_landingMarkerPrefab, _targetPosition, Rotation::Identity()));
    CancelInvoke("StopJump");
    Invoke("StopJump", _duration, [this] { Land(); });
}

void JumpAttackAbility::FixedUpdate() {
    AttackAbility::FixedUpdate();
    if (!_active) return;
    const float dt = Time::fixedDeltaTime();
    Vector3 position = OwnerPosition();
    Vector3 d{_targetPosition.x - position.x, 0, _targetPosition.z - position.z};
    float distance = VectorMath::Magnitude(d);
    // At the landing point itself there is no direction, and dividing by a zero distance would
    // give the ray NaN components.
    bool blocked = distance > 0.00001f &&
                   Physics::Raycast(position, d / distance, _lookAhead, Physics::AllLayers).has_value();

    // A blocked step still climbs or sinks. StepOwner neither overshoots the landing point nor
    // goes below height 0.
    StepOwner(blocked ? 0.0f : dt * speed, (_currentDuration < _duration * 0.5f ? kClimbSpeed : -kClimbSpeed) * dt);
}

void JumpAttackAbility::Land() {
    // Comes before the landing attack, so that the attack starts with the owner at height 0 and
    // not at what is left of the jump.
    PutOwnerDown();
    if (GameObject* marker = _landingMarker.get()) Destroy(marker);
    _landingMarker.Reset();
    BaseAttack(nullptr);
    Debug::LogDebug("Stop jump!");
    _active = false;
}

void JumpAttackAbility::OnDestroy() {
    if (GameObject* marker = _landingMarker.get()) Destroy(marker);
}

GEARKEEP_REGISTER_COMPONENT(JumpAttackAbility);
