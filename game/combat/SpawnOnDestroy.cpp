/*
 * Registers the component under its type; the class itself lives in the header.
 */
#include "game/combat/SpawnOnDestroy.h"

#include "engine/scene/ComponentRegistry.h"

GEARKEEP_REGISTER_COMPONENT(SpawnOnDestroy);
