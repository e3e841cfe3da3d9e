/*
 * Ends the bomb with damage to each DamageableObject in range, its own side included, then calls
 * the door hook, shows the impact effect and removes the object. BeginExplosion lets this run once
 * per bomb.
 */
#include "game/combat/BombTimerBulletController.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/combat/DamageableObject.h"

std::function<void()> BombTimerBulletController::s_ExplodeBombDoors;

void BombTimerBulletController::Explode(const Vector3& position) {
    if (!BeginExplosion()) return;
    if (_explosionRange > 0) {
        for (DamageableObject* health : FindObjectsOfType<DamageableObject>()) {
            if (VectorMath::Distance(health->transform()->position(), position) > _explosionRange) continue;
            health->SetDamage(health->gameObject()->CompareTag(FriendlyTag) ? 1 : Damage);
        }
        // The hook may be unset, and calling an empty std::function throws.
        if (s_ExplodeBombDoors) s_ExplodeBombDoors();
    }
    SpawnImpact(position, false);
    Destroy(gameObject());
}

GEARKEEP_REGISTER_COMPONENT(BombTimerBulletController);
