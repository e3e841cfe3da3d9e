#include "game/rooms/LevelBuilderPlayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/json/Json.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/store/SettingsStore.h"
#include "game/persistence/GameData.h"

GEARKEEP_REGISTER_COMPONENT(LevelBuilderPlayer);

namespace {

std::string StoredKey(int room) { return "level-player-data-" + std::to_string(room); }

bool IsKnownType(LevelObjectType type) {
    int t = static_cast<int>(type);
    return t >= 0 && t < LevelObjectTypeCount;
}

}  // namespace

void LevelBuilderPlayer::ApplyStoredPlayerCells(LevelData& levelData) {
    int room = GameData::GetCurrentRoomNumber();
    // Text that is not a record is logged and kept aside by the store itself.
    std::optional<LevelPlayerData> stored = GameData::LoadLevelPlayerData(room);
    if (!stored) return;

    size_t count = static_cast<size_t>(std::max(levelData.width, 0)) * static_cast<size_t>(levelData.Height());
    if (stored->cells.size() != count) {
        // A record of another grid (the level file changed size) cannot be laid over this one. It is
        // kept aside, because the next placement overwrites the key.
        std::string key = StoredKey(room);
        SettingsStore::SetString(key + ".broken", SettingsStore::GetString(key));
        Debug::LogError("Level builder: the player cells stored for room " + std::to_string(room) + " hold " +
                        std::to_string(stored->cells.size()) + " cells, the level has " + std::to_string(count) +
                        "; building the level alone (the record is kept under \"" + key + ".broken\")");
        return;
    }

    int skipped = 0;
    for (size_t i = 0; i < count; ++i) {
        const LevelCell& mine = stored->cells[i];
        LevelCell& level = levelData.cells[i];
        if (mine == level) continue;
        if (level.type == LevelObjectType::None && mine.type != LevelObjectType::None) {
            if (IsKnownType(mine.type))
                level = mine;
            else
                ++skipped;
        } else if (mine.type == LevelObjectType::None) {
            level = mine;
        }
        // Any other difference is the level's own (a box grown into a box with health): the level wins.
    }
    if (skipped > 0)
        Debug::LogError("Level builder: " + std::to_string(skipped) + " player cell(s) stored for room " + std::to_string(room) +
                        " name no known object type; they are left out");
}

void LevelBuilderPlayer::Build(LevelData& levelData) {
    ApplyStoredPlayerCells(levelData);

    int width = std::max(levelData.width, 0);
    int height = levelData.Height();
    _cellsArray = LevelCellTable{};
    _cellsArray.width = width;
    _cellsArray.height = height;
    _cellsArray.cells.assign(static_cast<size_t>(width * height), LevelCell{});
    _objectsArray.assign(static_cast<size_t>(width * height), Ref<GameObject>());

    LevelBuilderGame::Build(levelData);

    // After the first pass, so the cells are those it built (a box grown into a box with health).
    _cellsArray = LevelCellTable::FromLevel(levelData);
}

GameObject* LevelBuilderPlayer::BuildCell(Vector2Int position, const LevelCell& cell) {
    GameObject* built = LevelBuilderBase::BuildCell(position, cell);
    if (_cellsArray.Contains(position.x, position.y))
        _objectsArray[static_cast<size_t>(position.x * _cellsArray.height + position.y)] = built;
    return built;
}

std::optional<Vector2Int> LevelBuilderPlayer::WorldToCell(const Vector3& worldPosition) const {
    float gx = worldPosition.x - StartPosition.x + 0.5f;
    float gz = worldPosition.z - StartPosition.y + 0.5f;
    if (!std::isfinite(gx) || !std::isfinite(gz)) return std::nullopt;
    // Floored, not truncated: truncation would pull a point up to a cell beyond the first column or row
    // back onto it.
    float fx = std::floor(gx), fz = std::floor(gz);
    if (fx < 0 || fz < 0 || fx >= static_cast<float>(_cellsArray.width) || fz >= static_cast<float>(_cellsArray.height))
        return std::nullopt;
    return Vector2Int{static_cast<int>(fx), static_cast<int>(fz)};
}

bool LevelBuilderPlayer::TryBuildCellOnWorldCoordinates(const Vector3& worldPosition, const LevelCell& cell) {
    std::optional<Vector2Int> place = WorldToCell(worldPosition);
    if (!place) return false;
    if (_cellsArray.At(place->x, place->y).type != LevelObjectType::None) return false;
    if (cell.type == LevelObjectType::None || !IsKnownType(cell.type)) return false;
    // Nothing is recorded for an object that could not be built (the builder logged why).
    if (!BuildCell(*place, cell)) return false;
    _cellsArray.At(place->x, place->y) = cell;
    SaveLevel();
    return true;
}

void LevelBuilderPlayer::RemoveObject(GameObject* objectToRemove) {
    if (objectToRemove) {
        for (size_t i = 0; i < _objectsArray.size(); ++i) {
            if (_objectsArray[i].get() != objectToRemove) continue;
            _cellsArray.cells[i] = LevelCell{LevelObjectType::None, 0};
            Destroy(objectToRemove);
            _objectsArray[i].Reset();
            break;
        }
    }
    SaveLevel();
}

bool LevelBuilderPlayer::Holds(const GameObject* object) const {
    if (!object) return false;
    for (const auto& built : _objectsArray)
        if (built.get() == object) return true;
    return false;
}

void LevelBuilderPlayer::SaveLevel() {
    LevelPlayerData record;
    record.cells = _cellsArray.cells;
    GameData::SaveLevelPlayerData(GameData::GetCurrentRoomNumber(), record);
}

LevelCell LevelBuilderPlayer::CellAt(Vector2Int place) const {
    if (!_cellsArray.Contains(place.x, place.y)) return {};
    return _cellsArray.At(place.x, place.y);
}

GameObject* LevelBuilderPlayer::ObjectAt(Vector2Int place) const {
    if (!_cellsArray.Contains(place.x, place.y)) return nullptr;
    return _objectsArray[static_cast<size_t>(place.x * _cellsArray.height + place.y)].get();
}
