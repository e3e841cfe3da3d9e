// Reads level files: the text resource "Levels/" + name, JSON of one LevelData. Static, no state.
#pragma once

#include <optional>
#include <string_view>

#include "game/persistence/PersistenceTypes.h"

class LevelLoader {
public:
    // The level of a room number ("Levels/88").
    static std::optional<LevelData> Load(int number);
    // Whether the room number has a level file (readable or not).
    static bool Exists(int number);
    // Nothing, silently, when there is no such resource. Nothing, with an error line, when its text is
    // not a level or describes no grid (width below 1, or fewer cells than one row).
    static std::optional<LevelData> Load(std::string_view levelName);
    // Validates and reads a level text; `origin` names it in log lines.
    static std::optional<LevelData> Parse(std::string_view text, std::string_view origin);
};
