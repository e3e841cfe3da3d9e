// GameData: [grid] the world grid and room numbers, [room] the current room and moves between rooms,
// [store] integer keys and stored records, [resets] death and new game.
#include "game/persistence/GameData.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/store/SettingsStore.h"
#include "game/persistence/Constants.h"
#include "game/persistence/Inventory.h"
#include "game/persistence/LevelLoader.h"
#include "game/persistence/StoredRecords.h"
#include "game/persistence/WorldData.h"
#include "game/persistence/WorldFacts.h"

namespace {

constexpr const char* kRoomX = "room-x";
constexpr const char* kRoomY = "room-y";
constexpr const char* kTransitionX = "room-transition-x";
constexpr const char* kTransitionY = "room-transition-y";
constexpr const char* kPlayerData = "player-data";
constexpr const char* kWorldData = "world-data";
constexpr const char* kInventoryData = "inventory-data";
constexpr const char* kWorldFogData = "world-fog-data";
constexpr const char* kLevelPlayerDataPrefix = "level-player-data-";

const Vector2Int kHomeCoordinates{WorldRooms::HomeX, WorldRooms::HomeY};

std::string Describe(Vector2Int c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }

// Broken text is copied aside before anything overwrites the key, so it can still be recovered.
void KeepBrokenText(const std::string& key, const std::string& text, const std::string& why) {
    SettingsStore::SetString(key + ".broken", text);
    Debug::LogError("GameData: the text stored under \"" + key + "\" " + why +
                    "; using the default record (the text is kept under \"" + key + ".broken\")");
}

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : "; ") + part;
    return out;
}

// The record stored under the key, checked field by field; nothing when the key is absent or empty
// (silently) or when its text is damaged (logged, text kept aside). A mended record is stored mended
// at once, with the original aside, so the line is written once.
template <class T>
std::optional<T> ReadStoredRecord(const std::string& key, CheckedRecord<T> (*read)(std::string_view)) {
    const std::string text = SettingsStore::GetString(key);
    if (text.empty()) return std::nullopt;
    CheckedRecord<T> checked = read(text);
    if (!checked.record) {
        KeepBrokenText(key, text, checked.damage);
        return std::nullopt;
    }
    if (checked.Mended()) {
        Debug::LogError("GameData: the record stored under \"" + key + "\" was mended: " + Join(checked.mends) +
                        " (the original text is kept under \"" + key + ".broken\")");
        GameData::SaveTogether([&] {
            SettingsStore::SetString(key + ".broken", text);
            SettingsStore::SetString(key, Json::Write(*checked.record));
        });
    }
    return std::move(checked.record);
}

WorldGrid MakeWorldGrid() {
    WorldGrid grid{};
    for (int x = 0; x < GameData::WorldWidth; ++x)
        for (int y = 0; y < GameData::WorldHeight; ++y) grid[x][y] = (7 - y) * 12 + x + 1;
    for (const TwoPlaceMarker& marker : WorldRooms::Markers()) grid[marker.place.x][marker.place.y] = marker.value;
    return grid;
}

const WorldGrid& Grid() {
    static const WorldGrid grid = MakeWorldGrid();
    return grid;
}

// The grid value, with places outside the grid counting as ordinary places.
int GridValueOrOrdinary(int x, int y) { return GameData::IsInsideGrid({x, y}) ? Grid()[x][y] : 0; }

int FogIndex(Vector2Int c) { return c.x * GameData::WorldHeight + c.y; }

}  // namespace

Vector2Int GameData::s_CurrentRoomCoordinates{0, 3};
Vector2Int GameData::s_RoomTransitionDirection{0, 0};
bool GameData::s_Initialized = false;
std::optional<WorldFogData> GameData::worldFogData;
MulticastEvent<int> GameData::OnPartsAmountChanged;

// --- [grid] ------------------------------------------------------------------------------------------

WorldGrid GameData::GetWorldGrid() { return Grid(); }

bool GameData::IsInsideGrid(Vector2Int c) { return c.x >= 0 && c.x < WorldWidth && c.y >= 0 && c.y < WorldHeight; }

int GameData::GetRoomNumber(Vector2Int c) {
    if (c.y >= WorldHeight) {
        if (c.x == 9) return 104;
        return c.y <= std::numeric_limits<int>::max() - 93 ? c.y + 93 : 0;  // no room that far up
    }
    if (!IsInsideGrid(c)) return 0;
    return Grid()[c.x][c.y];
}

Vector2Int GameData::OwnPlaceOf(Vector2Int c) { return c + WorldRooms::MarkerToOwnPlace(GetRoomNumber(c)); }

IconType GameData::GetRoomIcon(int number) {
    switch (number) {
        case 6:
            return IconType::Pharmacy;
        case 9:
        case 14:
        case 29:
        case 46:
        case 74:
        case 91:
            return IconType::Teleport;
        case 12:
            return IconType::Evil;
        case 23:
        case 47:
        case 50:
        case 65:
        case 93:
            return IconType::Heal;
        case 27:
        case 79:
        case 86:
            return IconType::BombShop;
        case 41:
            return IconType::Home;
        case 44:
        case 72:
            return IconType::Wrench;
        default:
            return IconType::None;
    }
}

// --- [room] ------------------------------------------------------------------------------------------

void GameData::Initialize() {
    Vector2Int room{SettingsStore::GetInt(kRoomX, startCoordinates.x), SettingsStore::GetInt(kRoomY, startCoordinates.y)};
    Vector2Int transition{SettingsStore::GetInt(kTransitionX, 0), SettingsStore::GetInt(kTransitionY, 0)};
    // A damaged or half-written store must not strand the game: whatever it holds, the game starts in a
    // room that can be built.
    if (room.x < 0 || room.x >= WorldWidth || room.y < 0) {
        Debug::LogError("GameData: the stored room " + Describe(room) + " lies outside the world; starting in the start room");
        room = startCoordinates;
        transition = {0, 0};
    } else if (const Vector2Int own = OwnPlaceOf(room); own != room) {
        // A move stored only in part: the place is the second half of a two-place room, whose own place
        // the grid proves.
        Debug::LogError("GameData: the stored room " + Describe(room) + " is the second place of the room at " + Describe(own) +
                        "; starting there");
        room = own;
        transition = {0, 0};
    }
    if (const int number = GetRoomNumber(room); !LevelLoader::Exists(number)) {
        Debug::LogError("GameData: the stored room " + Describe(room) + " (" + std::to_string(number) +
                        ") has no level file; starting in the start room");
        room = startCoordinates;
        transition = {0, 0};
    }
    // A move spans at most two places (the far door of a two-place room).
    if (std::abs(transition.x) > 2 || std::abs(transition.y) > 2) {
        Debug::LogError("GameData: the stored move direction " + Describe(transition) + " is no move between rooms; entering at the spawn point");
        transition = {0, 0};
    }
    s_CurrentRoomCoordinates = room;
    s_RoomTransitionDirection = transition;
    s_Initialized = true;
}

Vector2Int GameData::GetCurrentRoomCoordinates() {
    if (!s_Initialized) Initialize();
    return s_CurrentRoomCoordinates;
}

Vector2Int GameData::GetRoomTransitionDirection() {
    if (!s_Initialized) Initialize();
    return s_RoomTransitionDirection;
}

int GameData::GetCurrentRoomNumber() {
    if (!s_Initialized) Initialize();
    return GetRoomNumber(s_CurrentRoomCoordinates);
}

void GameData::StoreRoomState() {
    SettingsStore::SetInt(kRoomX, s_CurrentRoomCoordinates.x);
    SettingsStore::SetInt(kRoomY, s_CurrentRoomCoordinates.y);
    SettingsStore::SetInt(kTransitionX, s_RoomTransitionDirection.x);
    SettingsStore::SetInt(kTransitionY, s_RoomTransitionDirection.y);
}

void GameData::SetNewRoom(Vector2Int newRoom, bool teleport) {
    if (!s_Initialized) Initialize();
    Vector2Int transition = newRoom - s_CurrentRoomCoordinates;
    s_CurrentRoomCoordinates = newRoom;
    if (teleport) {
        transition = {0, 0};
    } else {
        const int x = newRoom.x, y = newRoom.y;
        // Only the up door of a WideB room moves diagonally; the marker beside or below the new place
        // tells from which side the player really comes in.
        if (transition.x != 0 && transition.y != 0) {
            const int besideX = transition.x >= 1 ? x - 1 : x + 1;
            if (GridValueOrOrdinary(besideX, y) >= FirstMarker)
                transition = transition.x >= 1 ? Vector2Int{1, 0} : Vector2Int{-1, 0};
            const int besideY = transition.y >= 1 ? y - 1 : y + 1;
            if (GridValueOrOrdinary(x, besideY) >= FirstMarker)
                transition = transition.y >= 1 ? Vector2Int{0, 1} : Vector2Int{0, -1};
        }
        // Entering the second place of a two-place room puts the player in the room's own place.
        s_CurrentRoomCoordinates = OwnPlaceOf(s_CurrentRoomCoordinates);
    }
    s_RoomTransitionDirection = transition;
    // The room, the direction and the fog are one change: stored apart, a stop between them would enter
    // the new room by the old door, or leave it fogged.
    SaveTogether([] {
        StoreRoomState();
        const Vector2Int c = s_CurrentRoomCoordinates;
        if (!IsInsideGrid(c)) return;
        std::vector<bool>& seen = GetWorldFog().world;
        if (seen[FogIndex(c)]) return;
        seen[FogIndex(c)] = true;
        // Two-place rooms open both of their places.
        for (const TwoPlaceMarker& marker : WorldRooms::Markers())
            if (marker.place + WorldRooms::MarkerToOwnPlace(marker.value) == c) seen[FogIndex(marker.place)] = true;
        SaveWorldFog();
    });
}

bool GameData::SaveTogether(const std::function<void()>& change) { return SettingsStore::WriteBatch(change); }

// --- [store] -----------------------------------------------------------------------------------------

int GameData::GetData(DataKey key) {
    std::string_view name = DataKeyName(key);
    if (name.empty()) return 0;
    const int value = SettingsStore::GetInt(name, 0);
    if (value >= 0 && value <= MaxDataValue) return value;
    // Callers add to it (parts, the storyline): out of range it would overflow, so it is mended once.
    const int mended = std::clamp(value, 0, MaxDataValue);
    Debug::LogError("GameData: the value stored under \"" + std::string(name) + "\" is out of range (" + std::to_string(value) +
                    ", not 0 to " + std::to_string(MaxDataValue) + "); mended to " + std::to_string(mended));
    SettingsStore::SetInt(name, mended);
    return mended;
}

void GameData::SetData(DataKey key, int value) {
    std::string_view name = DataKeyName(key);
    if (name.empty()) {
        Debug::LogError("GameData: SetData with an unknown key " + std::to_string(static_cast<int>(key)));
        return;
    }
    if (value < 0 || value > MaxDataValue) {
        Debug::LogError("GameData: SetData(" + std::string(name) + ", " + std::to_string(value) + ") is out of range; kept to 0 to " +
                        std::to_string(MaxDataValue));
        value = std::clamp(value, 0, MaxDataValue);
    }
    SettingsStore::SetInt(name, value);
    if (key == DataKey::Coins) OnPartsAmountChanged.Invoke(value);
}

PlayerData GameData::GetDefaultPlayer() { return PlayerData{}; }

PlayerData GameData::GetPlayer() { return ReadStoredRecord(kPlayerData, &StoredRecords::ReadPlayer).value_or(GetDefaultPlayer()); }

void GameData::SavePlayer(const PlayerData& player) { SettingsStore::SetString(kPlayerData, Json::Write(player)); }

WorldFogData& GameData::GetWorldFog() {
    if (worldFogData) return *worldFogData;
    worldFogData = ReadStoredRecord(kWorldFogData, &StoredRecords::ReadWorldFog).value_or(WorldFogData{});
    return *worldFogData;
}

void GameData::SaveWorldFog() { SettingsStore::SetString(kWorldFogData, Json::Write(GetWorldFog())); }

void GameData::OpenWorldFogCell(Vector2Int coordinates) {
    if (!IsInsideGrid(coordinates)) {
        Debug::LogError("GameData: OpenWorldFogCell " + Describe(coordinates) + " is outside the map");
        return;
    }
    GetWorldFog().world[FogIndex(coordinates)] = true;
    SaveWorldFog();
}

Inventory GameData::GetInventory() { return ReadStoredRecord(kInventoryData, &StoredRecords::ReadInventory).value_or(Inventory{}); }

void GameData::SaveInventory(const Inventory& inventory) {
    const std::string text = Json::Write(inventory);
    Debug::LogDebug("Saving inventory. " + text);
    SettingsStore::SetString(kInventoryData, text);
}

std::optional<LevelPlayerData> GameData::LoadLevelPlayerData(int levelNumber) {
    return ReadStoredRecord(kLevelPlayerDataPrefix + std::to_string(levelNumber), &StoredRecords::ReadLevelPlayerData);
}

void GameData::SaveLevelPlayerData(int levelNumber, const LevelPlayerData& playerData) {
    const std::string text = Json::Write(playerData);
    Debug::LogDebug(text);
    SettingsStore::SetString(kLevelPlayerDataPrefix + std::to_string(levelNumber), text);
}

WorldData GameData::LoadOrCreateWorld() {
    // A record that cannot be read is kept aside and the game goes on with a new world: its special
    // doors are all there, locked.
    std::optional<WorldData> stored = ReadStoredRecord(kWorldData, &StoredRecords::ReadWorld);
    if (!stored) return WorldData::CreateNewWorld();
    WorldData world = std::move(*stored);
    if (world.Version == Constants::WORLD_VERSION) return world;
    // The upgraded record and the boots it gives are one change: stored apart, a stop between them
    // would give the boots again at the next load, or never.
    SaveTogether([&world] {
        if (world.Version == 0) {
            // Version 1 added the hidden door between room 10 and room 104, and the rocket boots moved
            // from the prize of room 57 into the inventory.
            world.specialDoors.emplace_back(Vector2Int{9, 7}, Vector2Int{9, 8}, DoorStatus::Hidden);
            Inventory& inventory = Inventory::GetInstance();
            if (world.IsCollectableActivated(57) && !inventory.HasItem(LevelObjectType::ChestRocketBoots))
                inventory.AddItem(LevelObjectType::ChestRocketBoots, 1);
            Debug::LogDebug("World updated from ver. 0 to 1");
            world.Version = Constants::WORLD_VERSION;
        }
        SaveWorld(world);
    });
    return world;
}

void GameData::SaveWorld(const WorldData& world) { SettingsStore::SetString(kWorldData, Json::Write(world)); }

void GameData::RemoveWorldData() {
    SettingsStore::DeleteKey(kWorldData);
    SettingsStore::Save();
}

// --- [resets] ----------------------------------------------------------------------------------------

void GameData::RestarAfterDeath() {
    s_CurrentRoomCoordinates = WorldData::GetWorld().IsRoomActivated(WorldRooms::GeneratorRoom) ? kHomeCoordinates : startCoordinates;
    s_RoomTransitionDirection = {0, 0};
    s_Initialized = true;
    SaveTogether([] {
        StoreRoomState();
        PlayerData player = GetPlayer();
        player.Health = player.MaxHealth;
        SavePlayer(player);
    });
}

void GameData::FullResetGameData() {
    SettingsStore::DeleteAll();
    SettingsStore::Save();
    Inventory::CreateInstance();
    WorldData::Reset();
    s_Initialized = false;
    Initialize();
    worldFogData.reset();
}

void GameData::ClearStaticState() {
    s_CurrentRoomCoordinates = {0, 3};
    s_RoomTransitionDirection = {0, 0};
    s_Initialized = false;
    worldFogData.reset();
    OnPartsAmountChanged.RemoveAllListeners();
    Inventory::ClearStaticState();
    WorldData::ClearStaticState();
}
