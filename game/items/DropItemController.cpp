/*
 * Registers the component that holds a drop's payout type and absorb effect.
 */
#include "game/items/DropItemController.h"

#include "engine/scene/ComponentRegistry.h"

GEARKEEP_REGISTER_COMPONENT(DropItemController);
