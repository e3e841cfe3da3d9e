// Reads level files: the text resource "Levels/" + name, JSON of one LevelData. Static; the last few
// levels read are kept by their texts, so a file read again unchanged is not parsed again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/persistence/PersistenceTypes.h"

class LevelLoader {
public:
    // No room is larger than two places each way (22 × 14 cells); a level file beyond these bounds is
    // refused before it is built. The size is checked before the text is parsed.
    static constexpr size_t MaxFileBytes = 256 * 1024;
    static constexpr int MaxWidth = 22 * 2;
    static constexpr size_t MaxCells = 22 * 14 * 2;

    // The level of a room number ("Levels/88").
    static std::optional<LevelData> Load(int number, std::string* failure = nullptr);
    // Whether the room number has a level file (readable or not).
    static bool Exists(int number);
    // Nothing, silently, when there is no such resource. Nothing, with an error line, when its text is
    // not a level: not valid JSON, a field of the wrong type, a value outside its enumeration (object
    // type, door side, door status, theme, size type), no grid (width below 1, fewer cells than one
    // row), or larger than any room. With `failure`, the reason goes there instead of the log.
    static std::optional<LevelData> Load(std::string_view levelName, std::string* failure = nullptr);
    // Validates and reads a level text; `origin` names it in log lines.
    static std::optional<LevelData> Parse(std::string_view text, std::string_view origin, std::string* failure = nullptr);
};
