// Grid-to-world placement shared by the in-game builder and the level editor's builder: the catalogue
// of object templates, the world position of cell (0, 0), and building one cell's object.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "game/persistence/LevelObjects.h"
#include "game/persistence/PersistenceTypes.h"

// A level's cells unpacked into columns: cells.At(x, y), x along world +X, y along world +Z.
struct LevelCellTable {
    int width = 0;
    int height = 0;
    std::vector<LevelCell> cells;  // column by column, as in the level file

    static LevelCellTable FromLevel(const LevelData& level);
    bool Contains(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }
    LevelCell& At(int x, int y) { return cells[static_cast<size_t>(x * height + y)]; }
    const LevelCell& At(int x, int y) const { return cells[static_cast<size_t>(x * height + y)]; }
};

class LevelBuilderBase : public Component {
public:
    static constexpr int DefaultLevelWidth = 11;
    static constexpr int DefaultLevelHeight = 7;

    // World X and Z of cell (0, 0); set before building.
    Vector2 StartPosition{0, 0};

    void VisitFields(FieldVisitor& v) override { v.Field("_levelObjects", _levelObjects); }

    // Logs the start and builds the cells; the in-game builder adds its second pass.
    virtual void Build(LevelData& levelData);
    // Every cell that is not None, column by column.
    virtual void BuildCells(LevelCellTable& cells, LevelData& levelData);
    // The cell's catalogue object at the cell's place (its template's own height), turned by the cell's
    // rotation; nullptr when the type has no template.
    virtual GameObject* BuildCell(Vector2Int position, const LevelCell& cell);

    // (−width / 2 + 1/2, −height / 2 + 1/2): the room centred on the world origin.
    static Vector2 StartPositionOf(const LevelData& level);

protected:
    const LevelObjects* Catalogue() const { return _levelObjects.get(); }
    // The catalogue template of the type, or nullptr (with one error line naming the type).
    const TemplateRef* PrefabOf(LevelObjectType type) const;
    Vector3 CellPlace(Vector2Int position, float y) const {
        return {StartPosition.x + static_cast<float>(position.x), y, StartPosition.y + static_cast<float>(position.y)};
    }

    AssetRef<LevelObjects> _levelObjects{LevelObjects::DefaultPath};
};
