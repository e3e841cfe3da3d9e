// A sticky projectile: holds on to the first thing it touches and explodes when its fuse runs out.
#pragma once

#include "game/combat/BulletController.h"

class TimerBulletController : public BulletController {
public:
    static constexpr const char* kTypeName = "TimerBulletController";

    void VisitFields(FieldVisitor& v) override;

    float time = 1;  // s of fuse from creation to explosion

    bool IsStuck() const { return _stuck; }

protected:
    void Setup() override;
    void CollideWithObject(GameObject* collidedObject) override;
    // Only the fuse explodes a timer projectile.
    void ExplodeByCollide(const Vector3& /*position*/) override {}

private:
    bool _stuck = false;
};
