/*
 * Registers an empty marker component for the inventory menu's entry buttons.
 */
#include "game/items/InventoryButtonController.h"

#include "engine/scene/ComponentRegistry.h"

GEARKEEP_REGISTER_COMPONENT(InventoryButtonController);
