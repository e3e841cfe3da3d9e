// The level editor's builder: shows each edited cell with its real object template, stripped of its
// behaviour so placed enemies, chests and machines stand still, and keeps what it shows per cell so a
// cell can be replaced or erased on its own.
#pragma once

#include <vector>

#include "game/rooms/LevelBuilderBase.h"

class LevelBuilderEditor : public LevelBuilderBase {
public:
    static constexpr const char* kTypeName = "LevelBuilderEditor";

    // Makes the table of shown objects for a room of `size` cells if there is none, then clears it.
    void BuildClear(Vector2Int size);
    // Destroys every shown object.
    void ClearCells();
    void BuildCells(LevelCellTable& cells, LevelData& levelData) override;
    // Replaces what the cell shows; None (the eraser) only removes. Positions outside the table are
    // refused with an error line.
    GameObject* BuildCell(Vector2Int position, const LevelCell& cell) override;
    // Destroys every behaviour (every component the engine does not provide) on the object itself,
    // not on its children; logs how many went.
    static int RemoveAllControllersFromObject(GameObject* object);

    // What the cell shows now, or nullptr.
    GameObject* ShownAt(Vector2Int position) const;
    Vector2Int size() const { return _size; }

private:
    Vector2Int _size{0, 0};
    std::vector<Ref<GameObject>> _cells;  // _cells[x * height + y]
    bool Contains(Vector2Int p) const { return p.x >= 0 && p.y >= 0 && p.x < _size.x && p.y < _size.y; }
    size_t IndexOf(Vector2Int p) const { return static_cast<size_t>(p.x * _size.y + p.y); }
};
