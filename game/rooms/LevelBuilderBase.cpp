/*
 * Turns a level's list of cells into placed objects. Build unpacks the level into a table and
 * hands it to the virtual BuildCells, which calls BuildCell for the filled cells, so a derived
 * builder can replace either step. StartPosition must be set first, since cell places are counted
 * from it.
 */
#include "game/rooms/LevelBuilderBase.h"

#include <string>

#include "engine/scene/Instantiate.h"
#include "game/persistence/GameData.h"

LevelCellTable LevelCellTable::FromLevel(const LevelData& level) {
    LevelCellTable table;
    table.width = level.width > 0 ? level.width : 0;
    table.height = level.Height();
    size_t count = static_cast<size_t>(table.width) * static_cast<size_t>(table.height);
    // The level must hold at least width * height cells; surplus ones are left out. A negative
    // width has become 0 above and gives an empty table.
    table.cells.assign(level.cells.begin(), level.cells.begin() + static_cast<std::ptrdiff_t>(count));
    return table;
}

// An 11 by 7 level gives (-5, -3), so cell (10, 6) lands at (5, 3).
Vector2 LevelBuilderBase::StartPositionOf(const LevelData& level) {
    float width = static_cast<float>(level.width);
    float height = static_cast<float>(level.Height());
    return {-width * 0.5f + 0.5f, -height * 0.5f + 0.5f};
}

void LevelBuilderBase::Build(LevelData& levelData) {
    Debug::LogDebug("Start building level #" + std::to_string(GameData::GetCurrentRoomNumber()));
    LevelCellTable table = LevelCellTable::FromLevel(levelData);
    BuildCells(table, levelData);
}

void LevelBuilderBase::BuildCells(LevelCellTable& cells, LevelData& /*levelData*/) {
    for (int x = 0; x < cells.width; ++x)
        for (int y = 0; y < cells.height; ++y)
            if (cells.At(x, y).type != LevelObjectType::None) BuildCell({x, y}, cells.At(x, y));
}

const TemplateRef* LevelBuilderBase::PrefabOf(LevelObjectType type) const {
    const LevelObjects* catalogue = Catalogue();
    const TemplateRef* prefab = catalogue ? catalogue->GetPrefab(type) : nullptr;
    if (!prefab)
        Debug::LogError("Level builder: no template for object type " + std::to_string(static_cast<int>(type)) + " (" +
                        std::string(LevelObjectTypeName(type)) + ")");
    return prefab;
}

// A missing template costs just this one cell: the caller's loop goes on.
GameObject* LevelBuilderBase::BuildCell(Vector2Int position, const LevelCell& cell) {
    const TemplateRef* prefab = PrefabOf(cell.type);
    if (!prefab) return nullptr;
    GameObject* built = Instantiate(*prefab);
    if (!built) return nullptr;
    Transform* tr = built->transform();
    tr->SetPosition(CellPlace(position, tr->position().y));
    if (cell.rotation != 0) tr->Rotate(Vec3::up, static_cast<float>(cell.rotation), Space::Self);
    return built;
}
