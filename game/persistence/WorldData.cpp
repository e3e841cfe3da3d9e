/*
 * Keeps the live world progress and answers questions about it. GetWorld fills it through GameData
 * on first use, the other methods read or change it in memory, and only Save writes those changes
 * out. CreateNewWorld supplies the starting doors.
 */
#include "game/persistence/WorldData.h"

#include <algorithm>

#include "game/persistence/Constants.h"
#include "game/persistence/GameData.h"

std::unique_ptr<WorldData> WorldData::LoadedWorld;

WorldData& WorldData::GetWorld() {
    // Also loads again on the first call after ClearStaticState.
    if (!LoadedWorld) LoadedWorld = std::make_unique<WorldData>(GameData::LoadOrCreateWorld());
    return *LoadedWorld;
}

// StoredRecords::ReadWorld takes this door list as the measure of what a stored world must hold,
// so a door added or moved here also changes which doors old records get back.
WorldData WorldData::CreateNewWorld() {
    WorldData world;
    world.Version = Constants::WORLD_VERSION;
    world.specialDoors = {
        {{1, 3}, {2, 3}, DoorStatus::BombLocked},      // rooms 50 and 51
        {{2, 4}, {3, 4}, DoorStatus::LockedSilver},    // 39 and 40
        {{4, 2}, {4, 3}, DoorStatus::LockedSilver},    // 65 and 53
        {{4, 3}, {5, 3}, DoorStatus::BombLocked},      // 53 and 54
        {{5, 4}, {5, 5}, DoorStatus::BombLocked},      // 42 and 30
        {{5, 5}, {6, 5}, DoorStatus::BombLocked},      // 30 and 31
        {{7, 4}, {7, 3}, DoorStatus::BombLocked},      // 44 and 56
        {{10, 7}, {11, 7}, DoorStatus::LockedGold},    // 11 and 12
        {{8, 1}, {8, 2}, DoorStatus::LockedSilver},    // 81 and 69
        {{10, 4}, {10, 5}, DoorStatus::LockedSilver},  // 47 and 35
        {{10, 3}, {10, 4}, DoorStatus::BombLocked},    // 59 and 47
        {{9, 7}, {9, 8}, DoorStatus::Hidden},          // 10 and 104
    };
    return world;
}

void WorldData::Reset() {
    GameData::RemoveWorldData();
    // Must follow the removal, or the old progress could be loaded again.
    WorldData fresh = GameData::LoadOrCreateWorld();
    if (LoadedWorld)
        *LoadedWorld = std::move(fresh);
    else
        LoadedWorld = std::make_unique<WorldData>(std::move(fresh));
}

// A reference obtained from GetWorld dangles after this.
void WorldData::ClearStaticState() { LoadedWorld.reset(); }

void WorldData::Save() const { GameData::SaveWorld(*this); }

void WorldData::ActivateRoom(int roomId) { activatedRooms.push_back(roomId); }

void WorldData::ActivateCollectable(int roomId) { activatedCollectables.push_back(roomId); }

void WorldData::UnlockDoor(Vector2Int coordinate1, Vector2Int coordinate2) {
    for (DoorData& door : specialDoors) {
        // Passing over opened doors lets a later locked entry for the same places still be found.
        // Without a match nothing changes.
        if (door.status == DoorStatus::Opened) continue;
        const auto& places = door.roomsCoordinates;
        if ((places[0] == coordinate1 && places[1] == coordinate2) || (places[0] == coordinate2 && places[1] == coordinate1)) {
            door.status = DoorStatus::Opened;
            return;
        }
    }
}

bool WorldData::IsRoomActivated(int roomId) const {
    return std::find(activatedRooms.begin(), activatedRooms.end(), roomId) != activatedRooms.end();
}

bool WorldData::IsCollectableActivated(int roomId) const {
    return std::find(activatedCollectables.begin(), activatedCollectables.end(), roomId) != activatedCollectables.end();
}
