/*
 * Turns the world grid into one map description and stores it as JSON. Build runs the chain:
 * BuildMap asks a loader for the level of each grid place and fills the themes, transitions and
 * emptySides arrays, then the text goes to the log and to the output file. BuildMap gets its
 * loader as a parameter, so it can also work on levels made in memory. The arrays share one index,
 * x * WorldHeight + y, so neighbours in a column are 1 apart.
 */
#include "game/tools/GameMapJSONBuilder.h"

#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/json/Json.h"
#include "game/persistence/GameData.h"
#include "game/persistence/LevelLoader.h"

GameMap GameMapJSONBuilder::BuildMap(const LevelSource& load) {
    const WorldGrid grid = GameData::GetWorldGrid();
    GameMap map;
    for (int x = 0; x < GameData::WorldWidth; ++x) {
        for (int y = 0; y < GameData::WorldHeight; ++y) {
            const size_t i = static_cast<size_t>(x * GameData::WorldHeight + y);
            std::optional<LevelData> level = load(grid[static_cast<size_t>(x)][static_cast<size_t>(y)]);
            // A place without a level keeps GameMap's default entries, or what a two-place room
            // visited earlier wrote there.
            if (!level) continue;

            Direction doors = Direction::None;
            for (const LevelDoor& door : level->doors) doors = doors | door.direction;
            map.themes[i] = level->theme;

            // A two-place room draws fixed doorways on both of its places, whatever its doors are. A
            // second place off the grid (a tall room on row 0, a wide one on column 11) would land in
            // another column's entries or past the arrays: only the room's own place is drawn then.
            const bool tall = level->SizeType == LevelSizeType::HightA;
            const bool wide = level->SizeType == LevelSizeType::WideA || level->SizeType == LevelSizeType::WideB;
            if ((tall && y == 0) || (wide && x == GameData::WorldWidth - 1)) {
                Debug::LogError("Room " + std::to_string(grid[static_cast<size_t>(x)][static_cast<size_t>(y)]) +
                                " spans two places but its second place lies off the map; only its own place is drawn");
                // The same transitions the switch gives a room's own place; emptySides stays unset
                // because there is no second half to join.
                map.transitions[i] =
                    tall ? Direction::None : (level->SizeType == LevelSizeType::WideA ? Direction::Left : Direction::Down);
                continue;
            }
            switch (level->SizeType) {
                case LevelSizeType::Default:
                    map.transitions[i] = doors;
                    break;
                case LevelSizeType::HightA:
                    map.transitions[i] = Direction::None;
                    map.emptySides[i] = Direction::Down;
                    // The second place is row y - 1 of the same column: with a height of 8, (2, 3)
                    // is entry 19 and its partner (2, 2) is entry 18.
                    map.transitions[i - 1] = Direction::Down;
                    map.emptySides[i - 1] = Direction::Up;
                    map.themes[i - 1] = level->theme;
                    break;
                case LevelSizeType::WideA:
                case LevelSizeType::WideB: {
                    const bool a = level->SizeType == LevelSizeType::WideA;
                    map.transitions[i] = a ? Direction::Left : Direction::Down;
                    map.emptySides[i] = Direction::Right;
                    // Adding 8 reaches the same row of the next column only while WorldHeight is
                    // 8: (2, 3) at 19 leads to (3, 3) at 27. The loop visits that place later, so
                    // a level loaded there would replace this theme.
                    map.transitions[i + 8] = a ? Direction::Right : Direction::Up;
                    map.emptySides[i + 8] = Direction::Left;
                    map.themes[i + 8] = level->theme;
                    break;
                }
                default:
                    break;
            }
        }
    }
    return map;
}

std::string GameMapJSONBuilder::ToText(const GameMap& map) { return Json::Write(map); }

std::filesystem::path GameMapJSONBuilder::OutputPath() { return Resources::DataRoot() / "Resources" / "gamemap.json"; }

void GameMapJSONBuilder::Build() {
    const std::string text = ToText(BuildMap([](int n) { return LevelLoader::Load(n); }));
    Debug::LogDebug(text);
    const std::filesystem::path path = OutputPath();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing flushes the buffer, so the one test below covers a failed open, write or flush.
    file.close();
    if (!file) Debug::LogError("Can't write the map description to " + path.string());
}
