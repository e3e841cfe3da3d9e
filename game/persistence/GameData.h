// The game state store: the world grid and the current room, integer flags and counters by DataKey,
// the player record, the map fog, the inventory and world progress records, the player-built cells of
// a room, and the resets after death and for a new game. Everything lasting lives in the settings
// store and is written there at once by the operation that changes it. Main thread only.
//
// Stored text that is not valid JSON is never trusted and never thrown away: the caller gets the
// default record, one error line names the key, and the text is copied under "<key>.broken".
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/MulticastEvent.h"
#include "game/persistence/PersistenceTypes.h"
#include "game/persistence/WorldFacts.h"

class Inventory;
class WorldData;

// Room numbers by place, indexed [x][y]: x the column (0 to 11, towards Right), y the row (0 to 7, Up).
using WorldGrid = std::array<std::array<int, 8>, 12>;

class GameData {
public:
    static constexpr int MaxBombsCountWithoutBackpack = 10;
    static constexpr int MaxBombsCountWithBackpack = 30;
    static constexpr float MovingSpeed = 3.5f;  // the player's walking speed, units/s
    static constexpr int WorldWidth = 12;
    static constexpr int WorldHeight = 8;
    // Grid values from here up mark the second place of a two-place room (WorldRooms::Markers).
    static constexpr int FirstMarker = WorldRooms::FirstMarker;
    // Where a new game begins: the place of room 88.
    static inline const Vector2Int startCoordinates{WorldRooms::StartX, WorldRooms::StartY};

    // --- world grid and current room ---
    static WorldGrid GetWorldGrid();
    // Reads the current room and the last move direction from the store.
    static void Initialize();
    static Vector2Int GetCurrentRoomCoordinates();
    static Vector2Int GetRoomTransitionDirection();
    static int GetCurrentRoomNumber();
    // The room number of any place: the grid value inside the grid, the rooms beyond row 7 above it,
    // 0 (no room) left, right or below the grid.
    static int GetRoomNumber(Vector2Int coordinates);
    // The place of the room that takes `coordinates`: the place itself, or for the second place of a
    // two-place room (a marker in the grid) the room's own place beside it. The room that owns a place
    // is GetRoomNumber(OwnPlaceOf(place)).
    static Vector2Int OwnPlaceOf(Vector2Int coordinates);
    static IconType GetRoomIcon(int number);
    static bool IsInsideGrid(Vector2Int coordinates);
    // Moves the current room (through a door, or a teleport), stores it and opens the fog there.
    static void SetNewRoom(Vector2Int newRoom, bool teleport);

    // --- stored values and records ---
    // One change of several keys: every write `change` makes through GameData, Inventory, WorldData or
    // the settings store is stored as one transaction when it returns, so a kill or a failed write
    // leaves all of it or none. Reads inside see the change; calls nest. A purchase, for example:
    //
    //   GameData::SaveTogether([&] {
    //       GameData::SetData(DataKey::Coins, parts - Price);
    //       Inventory::GetInstance().AddItem(LevelObjectType::Bomb, 1);
    //   });
    //
    // False when the change could not be written now; the store keeps it and writes it again at the
    // next write or checkpoint, still whole.
    static bool SaveTogether(const std::function<void()>& change);

    static int GetData(DataKey key);
    // For Coins, every listener of OnPartsAmountChanged then gets the new value.
    static void SetData(DataKey key, int value);
    // Listeners of the parts count (the game's currency).
    static MulticastEvent<int> OnPartsAmountChanged;

    static PlayerData GetDefaultPlayer();
    // Read afresh from the store on every call.
    static PlayerData GetPlayer();
    static void SavePlayer(const PlayerData& player);

    // The loaded fog (read on first use; a new fog when nothing is stored).
    static WorldFogData& GetWorldFog();
    static void SaveWorldFog();
    // Marks the place seen and stores the fog; places outside the grid are ignored (logged).
    static void OpenWorldFogCell(Vector2Int coordinates);

    // The stored inventory, or a new empty one.
    static Inventory GetInventory();
    static void SaveInventory(const Inventory& inventory);

    static std::optional<LevelPlayerData> LoadLevelPlayerData(int levelNumber);
    static void SaveLevelPlayerData(int levelNumber, const LevelPlayerData& playerData);

    // The stored world progress, upgraded from older versions, or a new world (not stored).
    static WorldData LoadOrCreateWorld();
    static void SaveWorld(const WorldData& world);
    // Deletes "world-data" and flushes the store.
    static void RemoveWorldData();

    // The player restarts after death: the home room once the generator room is activated, else the start room;
    // health back to the maximum. Inventory, world, fog and flags stay.
    static void RestarAfterDeath();
    // A new game: every key deleted, a fresh inventory and world, the start room, a new fog.
    static void FullResetGameData();

    // Forgets all static state (room, fog, listeners) and that of Inventory and WorldData, as at
    // application start. For tests, between cases.
    static void ClearStaticState();

private:
    static void StoreRoomState();

    static Vector2Int s_CurrentRoomCoordinates;
    static Vector2Int s_RoomTransitionDirection;
    static bool s_Initialized;
    static std::optional<WorldFogData> worldFogData;
};
