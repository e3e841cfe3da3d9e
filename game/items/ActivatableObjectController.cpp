/*
 * Registers the base receiver, whose Activate does nothing with the number.
 */
#include "game/items/ActivatableObjectController.h"

#include "engine/scene/ComponentRegistry.h"

GEARKEEP_REGISTER_COMPONENT(ActivatableObjectController);

void ActivatableObjectController::Activate(int /*logicNumber*/) {}
