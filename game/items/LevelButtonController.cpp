#include "game/items/LevelButtonController.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/app/SoundController.h"
#include "game/items/ActivatableFloorController.h"
#include "game/persistence/GameData.h"
#include "game/persistence/WorldData.h"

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
    room_solving::ActivateRoomAndSave(*room);
}

namespace room_solving {
void OpenRoomFromParts(RoomController& room) {
    if (auto* floor = FindObjectOfType<ActivatableFloorController>()) floor->Activate(0);
    room.UnlockDoors();
    if (SoundController* sound = SoundController::GetInstance()) sound->DoorOpen();
    WorldData& world = WorldData::GetWorld();
    world.ActivateRoom(GameData::GetCurrentRoomNumber());
    world.Save();
}
}  // namespace room_solving
