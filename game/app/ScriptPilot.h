// Play-script commands that steer the on-screen controls by what a player sees (docs/script.md, "Pilot
// commands"): goto, exit, fight, shoot, bomb, face, use, collect and expect. Each frame they read the
// room (its level, the doors, the enemies, the drops, the player) and move the script's own fingers on
// the joysticks and buttons; they never move an object or write the store. The commands register
// themselves with ScriptCommands when the game is linked, so the executable's --script and the test
// harness both know them.
#pragma once

#include "engine/core/Math.h"
#include "game/persistence/PersistenceTypes.h"

#include <optional>
#include <string>
#include <vector>

class DoorController;

namespace pilot {

// The current room as a grid the player walks on: the level's cells plus a ring of wall around them in
// which only the open doors' places can be walked. Cell (0, 0) is the lower left cell of the level file.
class RoomMap {
public:
    struct Door {
        Direction side = Direction::None;
        Vector2Int cell{0, 0};  // the doorway, one cell outside the grid
        bool open = false;
        DoorController* controller = nullptr;
    };

    // The room being played now; nothing outside a built game room.
    static std::optional<RoomMap> Read();

    int room = 0;
    int width = 0, height = 0;
    Vector2 origin{0, 0};  // world X and Z of the centre of cell (0, 0)
    std::vector<Door> doors;

    bool Inside(Vector2Int cell) const { return cell.x >= 0 && cell.x < width && cell.y >= 0 && cell.y < height; }
    // A cell of the grid or of its ring that the player can stand on.
    bool Walkable(Vector2Int cell) const;
    bool IsHole(Vector2Int cell) const;
    // What stands on an inside cell (None outside).
    LevelObjectType TypeAt(Vector2Int cell) const;
    Vector2Int CellOf(Vector2 world) const;
    Vector2 Centre(Vector2Int cell) const;
    const Door* DoorOn(Direction side) const;

    // The shortest walk from one cell to another (both included), stepping diagonally only where both
    // neighbours are free; empty when there is none. The start cell counts as free.
    std::vector<Vector2Int> Path(Vector2Int from, Vector2Int to) const;
    // Whether a body of `radius` can slide in a straight line from a to b (world X, Z) over free cells.
    bool ClearLine(Vector2 a, Vector2 b, float radius) const;
    // Whether a shot from a to b flies over nothing that stands higher than a step (holes do not stop
    // it); the cells right at both ends are not looked at, as the shooter and the target stand there.
    bool OpenLine(Vector2 a, Vector2 b) const;

private:
    enum class Cell : uint8_t { Free, Blocked, Hole };
    Cell At(Vector2Int cell) const;
    std::vector<Cell> _cells;  // (width + 2) × (height + 2), the ring included, row by row
    std::vector<LevelObjectType> _types;
};

// The top of whatever solid stands at (x, z) of the world on the floor, wall, obstacle and usable layers,
// looked for from above; nothing where the ray meets nothing (a hole). Kept apart from the render code.
std::optional<float> SolidTopAt(Vector2 xz);

}  // namespace pilot
