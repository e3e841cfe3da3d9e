/*
 * Registers the Drop marker component, which has no behaviour of its own.
 */
#include "game/items/Drop.h"

#include "engine/scene/ComponentRegistry.h"

GEARKEEP_REGISTER_COMPONENT(Drop);
