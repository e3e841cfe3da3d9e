// The world map builder: reads the level of every place of the world grid and writes the map
// description (GameMap) that the map menu draws. A development tool; the game never runs it.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "game/persistence/PersistenceTypes.h"
#include "game/persistence/GameMap.h"

class GameMapJSONBuilder : public Component {
public:
    using LevelSource = std::function<std::optional<LevelData>(int roomNumber)>;

    // Builds the description from the game's level files, logs its text and writes it to
    // <data root>/Resources/gamemap.json, replacing that file.
    void Build();

    // The description of the levels that `load` yields for the grid's room numbers.
    static GameMap BuildMap(const LevelSource& load);
    // Its compact JSON text, as the file holds it.
    static std::string ToText(const GameMap& map);
    static std::filesystem::path OutputPath();
    const char* TypeName() const override { return "GameMapJSONBuilder"; }
};
