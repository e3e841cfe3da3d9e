// The final boss's flight: it rises slowly for the first half of `_duration` and sinks for the second,
// flying to a random spot of the room, while every hidden turret of the room comes out of the floor
// 0.3 s after take-off and hides again 0.3 s before the landing. It fires nothing itself. Its 999 s hold
// stays until the boss's attack controller comes back to it and sets a new cooldown. Destroying the boss
// lowers the turrets.
#pragma once

#include "game/combat/MovingAttackAbility.h"

class FinalBossActivateTurretsAttackAbility : public MovingAttackAbility {
public:
    static constexpr const char* kTypeName = "FinalBossActivateTurretsAttackAbility";
    // s after take-off until the turrets rise, and before the landing when they hide.
    static constexpr float kTurretMargin = 0.3f;

    void FixedUpdate() override;
    void Attack(Transform* target) override;
    void OnDestroy() override;

    float FlyingDuration() const { return _flyingDuration; }

private:
    static void ShowTurrets();
    static void HideTurrets();

    float _flyingDuration = 0;  // s flown
    float speed = 0;            // units/s, horizontally, of the current flight
};
