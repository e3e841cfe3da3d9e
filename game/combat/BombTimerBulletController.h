// The bomb: a timer projectile whose explosion also costs its own side 1 health and blows open the
// room's bomb-locked and hidden doors.
#pragma once

#include <functional>

#include "game/combat/TimerBulletController.h"

class BombTimerBulletController : public TimerBulletController {
public:
    static constexpr const char* kTypeName = "BombTimerBulletController";

    // Blows open every bomb-locked and hidden door of the room: any bomb opens them all, wherever it
    // explodes. The game scene's builder sets it (UsableObjectController::ExplodeBombDoors); combat
    // does not reach into the items layer itself.
    static std::function<void()> s_ExplodeBombDoors;

protected:
    void Explode(const Vector3& position) override;
};
