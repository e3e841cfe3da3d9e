// The bomb: a timer projectile whose explosion also costs its own side 1 health and blows open the
// room's bomb-locked and hidden doors.
#pragma once

#include <functional>

#include "game/combat/TimerBulletController.h"

class BombTimerBulletController : public TimerBulletController {
public:
    static constexpr const char* kTypeName = "BombTimerBulletController";

    // HOOK for the usable objects: set by the items layer to call ExplodeDoor() on every
    // UsableObjectController of type LockedBombDoor or HiddenDoor in the scene. Any bomb opens them
    // all, wherever it explodes. Empty until that layer is in the build.
    static std::function<void()> s_ExplodeBombDoors;

protected:
    void Explode(const Vector3& position) override;
};
