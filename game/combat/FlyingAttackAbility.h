// The flight: the enemy rises, flies to a random spot of the room while shooting at the player every
// `_attackPeriod` seconds, and lands after `_duration` seconds. It climbs during the first tenth of the
// flight and descends during the last tenth; no shot is fired in the last period of the flight.
#pragma once

#include "game/combat/MovingAttackAbility.h"

class FlyingAttackAbility : public MovingAttackAbility {
public:
    static constexpr const char* kTypeName = "FlyingAttackAbility";

    void VisitFields(FieldVisitor& v) override;
    void FixedUpdate() override;
    void Attack(Transform* target) override;

    float FlyingDuration() const { return _flyingDuration; }

private:
    void FlyingAttack();
    void StopFlight();

    float _attackPeriod = 0.5f;  // s between the shots in flight
    float _flyingDuration = 0;   // s flown
    float speed = 0;             // units/s, horizontally, of the current flight
};
