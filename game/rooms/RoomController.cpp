#include "game/rooms/RoomController.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/persistence/GameData.h"
#include "game/persistence/WorldData.h"
#include "game/rooms/DoorController.h"

GEARKEEP_REGISTER_COMPONENT(RoomController);

void RoomController::SetupRoom(const LevelData& level) {
    int room = GameData::GetCurrentRoomNumber();
    WorldData& world = WorldData::GetWorld();
    bool activated = world.IsRoomActivated(room);
    _roomTheme = level.theme;

    if (activated) {
        // Opening the hatch, showing solved puzzles and clearing the enemies of a finished room come
        // with the activatable floors, puzzles and enemies.
        UnlockDoors();
    } else {
        ObjectsLocked = level.hideActiveObjects;
        if (IsDarkRoom(room)) EnableLightning(false);
    }

    // Every enemy template carries the tag on its root (its health component will be checked here as
    // well); parts of an enemy tagged like it (a hidden turret's gun) are not enemies of their own.
    _enemiesCount = 0;
    for (GameObject* enemy : GameObject::FindGameObjectsWithTag("Enemy")) {
        bool part = false;
        for (Transform* up = enemy->transform()->parent(); up && !part; up = up->parent())
            part = up->gameObject()->CompareTag("Enemy");
        if (!part) ++_enemiesCount;
    }
}

void RoomController::UnlockDoors() {
    for (auto& ref : Doors) {
        DoorController* door = ref.get();
        if (!door) continue;
        if (door->DoorStatus == DoorStatus::EnemiesLocked || door->DoorStatus == DoorStatus::RoomLocked)
            door->UnlockWithAnimation();
    }
}

void RoomController::EnableLightning(bool enable) {
    RenderSettings::ambientIntensity = enable ? 1.0f : 0.1f;
    RenderSettings::reflectionBounces = enable ? 1 : 0;
    RenderSettings::reflectionIntensity = enable ? 1.0f : 0.0f;
    if (auto* camera = _mainCamera.get())
        camera->backgroundColor = enable ? Color(0.1803922f, 0.1803922f, 0.1803922f, 1) : Color(0, 0, 0, 1);
    if (auto* light = MainLightObject.get()) light->SetActive(enable);
    // The player's own lamp is switched the other way once the player has one.
}

bool RoomController::IsCurrentRoomIsBossRoom() {
    switch (GameData::GetCurrentRoomNumber()) {
        case 17:
        case 20:
        case 22:
        case 55:
        case 69:
        case 73:
        case 78:
            return true;
        default:
            return false;
    }
}

bool RoomController::IsDarkRoom(int roomNumber) {
    return roomNumber == 41 || roomNumber == 42 || roomNumber == 101 || roomNumber == 102 || roomNumber == 103;
}
