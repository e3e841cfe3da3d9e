#include "game/combat/TimerBulletController.h"

#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"

void TimerBulletController::VisitFields(FieldVisitor& v) {
    BulletController::VisitFields(v);
    v.Field("time", time);
}

void TimerBulletController::Setup() {
    BulletController::Setup();
    Invoke("Explode", time, [this] { Explode(transform()->position()); });
}

void TimerBulletController::CollideWithObject(GameObject* collidedObject) {
    // Held once, it stays: without this the projectile would hop onto the next thing that brushes it,
    // and flying on along its vector it would slide off and use up its range before the fuse ends.
    if (_stuck || !collidedObject) return;
    _stuck = true;
    _travelling = false;
    if (Rigidbody* body = GetComponent<Rigidbody>()) Destroy(body);
    transform()->SetParent(collidedObject->transform(), true);
}

GEARKEEP_REGISTER_COMPONENT(TimerBulletController);
