/*
 * Flies a projectile along an arc by handling floor distance and height separately.
 * SetTargetPosition derives the horizontal speed from the planned flight time, and Move then
 * closes in on the target while the climb speed falls steadily from positive to negative.
 */
#include "game/combat/ArtilleryBulletController.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"

void ArtilleryBulletController::VisitFields(FieldVisitor& v) {
    BulletController::VisitFields(v);
    v.Field("_defaultChangeHeightSpeed", _defaultChangeHeightSpeed);
    v.Field("_durationMax", _durationMax);
    v.Field("_areaToDrawPrefab", _areaToDrawPrefab);
}

void ArtilleryBulletController::SetTargetPosition(const Vector3& position) {
    _targetPosition = position;
    Vector3 own = transform()->position();
    Vector3 flat{position.x - own.x, 0, position.z - own.z};
    // Covering 6 units in a _durationMax of 2 s gives a speed of 3; a zero duration gives 0
    // instead of a division by zero.
    Speed = _durationMax > 0 ? VectorMath::Magnitude(flat) / _durationMax : 0;
    if (!_areaToDrawPrefab.empty()) {
        if (GameObject* marker = Instantiate(_areaToDrawPrefab, {position.x, 0, position.z}, Rotation::Identity()))
            marker->transform()->SetLocalScale(marker->transform()->localScale() * _explosionRange);
    }
}

void ArtilleryBulletController::Move(float moveDistance) {
    _currentDuration += Time::deltaTime();
    float progress = _durationMax > 0 ? _currentDuration / _durationMax : 1;
    // With a default of 7 this is 7 at launch, 0 halfway and -7 at the planned end; past that it
    // keeps growing downwards.
    _currentChangeHeightSpeed = _defaultChangeHeightSpeed * (1 - 2 * progress);
    Vector3 position = _tr->position();
    // The goal takes the projectile's own height, so the step below is purely horizontal.
    Vector3 goal{_targetPosition.x, position.y, _targetPosition.z};
    float d = VectorMath::Distance(position, goal);
    // The clamp stops the step at the goal, and d > 0 avoids dividing by zero once there.
    if (d > 0) position = VectorMath::Lerp(position, goal, Mathf::Clamp01(moveDistance / d));
    // The arc's climb is tuned per physics step, whatever the frame time.
    position.y += _currentChangeHeightSpeed * Time::fixedDeltaTime();
    _tr->SetPosition(position);
}

GEARKEEP_REGISTER_COMPONENT(ArtilleryBulletController);
