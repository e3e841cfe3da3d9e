// A lobbed projectile: flies a timed arc to a point on the floor and marks where it will land. It
// explodes on whatever it touches (normally the floor) or vanishes at the end of its range.
#pragma once

#include "game/combat/BulletController.h"

class ArtilleryBulletController : public BulletController {
public:
    static constexpr const char* kTypeName = "ArtilleryBulletController";

    void VisitFields(FieldVisitor& v) override;
    void SetTargetPosition(const Vector3& position) override;

    const Vector3& targetPosition() const { return _targetPosition; }
    float currentChangeHeightSpeed() const { return _currentChangeHeightSpeed; }

protected:
    void Move(float moveDistance) override;

private:
    float _defaultChangeHeightSpeed = 7;  // units/s upwards at launch, as much downwards at the end
    float _durationMax = 1;               // s of planned flight
    TemplateRef _areaToDrawPrefab;        // landing marker; its template removes it
    float _currentChangeHeightSpeed = 0;
    Vector3 _targetPosition{0, 0, 0};
    float _currentDuration = 0;
};
