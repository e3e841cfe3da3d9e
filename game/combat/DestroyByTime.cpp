/*
 * Adds up frame time and destroys the object once DeathTimer is reached, unless its removal is
 * already pending.
 */
#include "game/combat/DestroyByTime.h"

#include "engine/scene/ComponentRegistry.h"

void DestroyByTime::Update() {
    timer += Time::deltaTime();
    if (DeathTimer <= timer && !gameObject()->IsDestroyPending()) Destroy(gameObject());
}

GEARKEEP_REGISTER_COMPONENT(DestroyByTime);
