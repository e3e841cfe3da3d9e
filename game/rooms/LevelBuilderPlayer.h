// The game scene's builder: the in-game builder that also remembers, for every grid place, the cell
// and the object built there, so the player can put a carried object on a free cell and the room's
// cells, as the player changed them, are stored under "level-player-data-" + the room number. The
// stored cells come back the next time the room is built: a placed object is still there.
#pragma once

#include <optional>
#include <vector>

#include "game/rooms/LevelBuilderGame.h"

class LevelBuilderPlayer : public LevelBuilderGame {
public:
    static constexpr const char* kTypeName = "LevelBuilderPlayer";

    // Applies the stored player changes to the level, builds it, and keeps its cells.
    void Build(LevelData& levelData) override;
    // Builds the object as the base builder does and records it at its place.
    GameObject* BuildCell(Vector2Int position, const LevelCell& cell) override;

    // Puts the cell on the free grid place under the world point and stores the room. False (nothing
    // built or stored) outside the grid, on a place whose cell is not empty, or when the cell's object
    // cannot be built.
    bool TryBuildCellOnWorldCoordinates(const Vector3& worldPosition, const LevelCell& cell);
    // Empties the place that holds the object, destroys it and stores the room (stored in any case).
    void RemoveObject(GameObject* objectToRemove);
    // Whether the object stands on a place of the room's cells (built from the level or by the player).
    bool Holds(const GameObject* object) const;
    // Stores every cell of the room, column by column, as the level file orders them.
    void SaveLevel();

    // The grid place under a world point: each axis floored (a point left of or below the first
    // column or row lies outside); nothing when it is outside the grid.
    std::optional<Vector2Int> WorldToCell(const Vector3& worldPosition) const;
    // The cell and the recorded object of a place (tests, tools); None and nullptr outside the grid.
    LevelCell CellAt(Vector2Int place) const;
    GameObject* ObjectAt(Vector2Int place) const;

private:
    // Cells the player added onto empty places or emptied, taken from the stored record.
    void ApplyStoredPlayerCells(LevelData& levelData);

    LevelCellTable _cellsArray;
    std::vector<Ref<GameObject>> _objectsArray;  // column by column, like _cellsArray
};
