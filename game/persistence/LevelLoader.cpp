#include "game/persistence/LevelLoader.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/json/Json.h"

std::optional<LevelData> LevelLoader::Load(int number) { return Load(std::to_string(number)); }

bool LevelLoader::Exists(int number) { return Resources::HasText("Levels/" + std::to_string(number)); }

std::optional<LevelData> LevelLoader::Load(std::string_view levelName) {
    const std::string name = "Levels/" + std::string(levelName);
    std::optional<std::string> text = Resources::LoadText(name);
    if (!text) return std::nullopt;
    return Parse(*text, name);
}

std::optional<LevelData> LevelLoader::Parse(std::string_view text, std::string_view origin) {
    std::optional<LevelData> level = Json::Read<LevelData>(text);
    const std::string where = "LevelLoader: level \"" + std::string(origin) + "\" ";
    if (!level) {
        Debug::LogError(where + "is not valid JSON of a level");
        return std::nullopt;
    }
    // Without a whole first column there is no grid to index; building from it would read past the cells.
    if (level->width < 1) {
        Debug::LogError(where + "has width " + std::to_string(level->width) + "; a level needs at least 1");
        return std::nullopt;
    }
    if (level->cells.size() < static_cast<size_t>(level->width)) {
        Debug::LogError(where + "has " + std::to_string(level->cells.size()) + " cells, fewer than its width " +
                        std::to_string(level->width));
        return std::nullopt;
    }
    return level;
}
