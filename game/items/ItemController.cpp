/*
 * Removes a silver key once collected and leaves other pickups in place.
 */
#include "game/items/ItemController.h"

#include "engine/scene/ComponentRegistry.h"

void ItemController::Collect() {
    if (Type == LevelObjectType::SilverKey) Destroy(gameObject());
}

GEARKEEP_REGISTER_COMPONENT(ItemController);
