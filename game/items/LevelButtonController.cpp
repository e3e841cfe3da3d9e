/*
 * Passes a press on to the activatable object found in the scene, and solves the room directly
 * only when there is none. SolveRoom is static, so code that holds no button can open the room by
 * the same path.
 */
#include "game/items/LevelButtonController.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/items/ActivatableObjectController.h"
#include "game/rooms/RoomController.h"

GEARKEEP_REGISTER_COMPONENT(LevelButtonController);

void LevelButtonController::Activate() {
    // Rooms are built with at most one object that buttons address.
    if (auto* target = FindObjectOfType<ActivatableObjectController>()) {
        target->Activate(LogicNumber);
        return;
    }
    SolveRoom();
}

void LevelButtonController::SolveRoom() {
    RoomController* room = FindObjectOfType<RoomController>();
    if (!room) {
        Debug::LogWarning("LevelButtonController: no room controller in the scene; the room cannot be solved");
        return;
    }
    room->ActivateRoomAndSave();
}
