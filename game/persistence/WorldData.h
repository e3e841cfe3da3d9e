// World progress: solved rooms, taken prizes and the special doors that join two rooms and look the
// same from both sides. One live record per run, loaded from "world-data" on first use; callers change
// it and then call Save.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "game/persistence/PersistenceTypes.h"

class WorldData {
public:
    std::vector<DoorData> specialDoors;
    std::vector<int32_t> activatedRooms;         // in the order of solving; repeats allowed
    std::vector<int32_t> activatedCollectables;  // rooms whose prize was taken
    // Format version; a stored record without one is of version 0, the first stored format.
    int32_t Version = 0;

    // The live record (not stored). Replaced in place, so a reference to it stays valid.
    static std::unique_ptr<WorldData> LoadedWorld;

    static WorldData& GetWorld();
    // A world as a new game starts it: the current version, the twelve special doors, nothing solved.
    static WorldData CreateNewWorld();
    // Deletes the stored record and makes a new world current (stored at its first Save).
    static void Reset();
    // Drops the live record without touching the store (tests).
    static void ClearStaticState();

    void Save() const;
    // Appends without checking for repeats; does not save.
    void ActivateRoom(int roomId);
    void ActivateCollectable(int roomId);
    // Opens the first locked special door joining the two places (either order); does not save.
    void UnlockDoor(Vector2Int coordinate1, Vector2Int coordinate2);

    bool IsRoomActivated(int roomId) const;
    bool IsCollectableActivated(int roomId) const;

    template <class V>
    void Visit(V& v) {
        v.Field("specialDoors", specialDoors);
        v.Field("activatedRooms", activatedRooms);
        v.Field("activatedCollectables", activatedCollectables);
        v.Field("Version", Version);
    }
    bool operator==(const WorldData&) const = default;
};
