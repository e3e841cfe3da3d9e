// The room's own logic: the doors and main light handed over by the level builder, what the world
// progress says about the room at setup (solved, prize taken, the support room's floors, the dark
// rooms), the enemy count, solving the room (doors, hatch, door sound, the world record), the lighting
// of rooms without power and the theme or boss music.
#pragma once

#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "game/persistence/PersistenceTypes.h"
#include "game/persistence/WorldFacts.h"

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
    // Every enemy calls this when it dies; the last one solves an enemy-locked room.
    void EnemyDead();
    // A puzzle of the room is solved: hatch, locked doors, door sound, the world record.
    void ActivateRoomAndSave();
    void SaveRoom();
    // Every door locked by enemies or by the room opens with its animation; others stay as they are.
    void UnlockDoors();
    // Opens one activatable floor with logic number 0 (a boss room switches to its theme music first);
    // false when the room has none.
    bool ActivateFloor();
    // Shows the solved puzzle of an activated room (the ball on its button, the machine lit); false
    // when the room has none.
    bool SolvePuzzles();
    void EnableLightning(bool enable);
    // The generator of the room: running (full) or armed and glowing.
    void ActivateElecticGenerator(bool full);
    // Every chest of the scene shows itself as already opened (the room's prize is taken).
    void ActivateCollectable();
    void PlayThemeMusic();
    void PlayBossMusic();
    static bool IsCurrentRoomIsBossRoom();
    // Rooms that stay dark until solved.
    static bool IsDarkRoom(int roomNumber);
    // The enemies that count: objects with an EnemyController and a health component.
    static std::vector<GameObject*> FindEnemies();

    static constexpr int SupportRoom = WorldRooms::SupportRoom;

    int EnemiesCount() const { return _enemiesCount; }
    LevelTheme RoomTheme() const { return _roomTheme; }

private:
    Ref<Camera> _mainCamera;
    int _enemiesCount = 0;
    LevelTheme _roomTheme = LevelTheme::None;
};
