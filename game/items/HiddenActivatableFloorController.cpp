/*
 * Opens the floor when the number passed equals its own and ignores others.
 */
#include "game/items/HiddenActivatableFloorController.h"

#include "engine/scene/ComponentRegistry.h"

GEARKEEP_REGISTER_COMPONENT(HiddenActivatableFloorController);

void HiddenActivatableFloorController::Activate(int logicNumber) {
    if (logicNumber == Number) Open();
}
