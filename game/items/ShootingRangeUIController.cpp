/*
 * Registers the component with the scene's component registry; the file holds nothing else.
 */
#include "game/items/ShootingRangeUIController.h"

#include "engine/scene/ComponentRegistry.h"

GEARKEEP_REGISTER_COMPONENT(ShootingRangeUIController);
