/*
 * Registers the component by type; its per-frame movement is inline in the header.
 */
#include "game/combat/MovingForward.h"

#include "engine/scene/ComponentRegistry.h"

GEARKEEP_REGISTER_COMPONENT(MovingForward);
