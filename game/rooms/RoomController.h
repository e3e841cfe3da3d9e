// The room's own logic: the doors and main light handed over by the level builder, the lighting of
// rooms without power, the enemy count. Solving a room and its music come with the enemies, puzzles
// and music player.
#pragma once

#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "game/persistence/PersistenceTypes.h"

class DoorController;

class RoomController : public Component {
public:
    static constexpr const char* kTypeName = "RoomController";

    std::vector<Ref<DoorController>> Doors;  // Up, Right, Down, Left of those that exist
    bool ObjectsLocked = false;              // hatches stay shut until the room is solved
    Ref<GameObject> MainLightObject;         // the theme light, or nothing

    void VisitFields(FieldVisitor& v) override { v.Field("_mainCamera", _mainCamera); }

    // Called once by the level builder at the end of the build.
    void SetupRoom(const LevelData& level);
    // Every door locked by enemies or by the room opens with its animation; others stay as they are.
    void UnlockDoors();
    void EnableLightning(bool enable);
    static bool IsCurrentRoomIsBossRoom();
    // Rooms that stay dark until solved.
    static bool IsDarkRoom(int roomNumber);

    int EnemiesCount() const { return _enemiesCount; }
    LevelTheme RoomTheme() const { return _roomTheme; }

private:
    Ref<Camera> _mainCamera;
    int _enemiesCount = 0;
    LevelTheme _roomTheme = LevelTheme::None;
};
