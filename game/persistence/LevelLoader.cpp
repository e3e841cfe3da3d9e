/*
 * Turns level texts into checked LevelData records. The Load overloads end in one path: the
 * resource text is fetched, compared with a short list of texts read earlier, and passed to Parse
 * only when it is new. Parse relies on Validate, which returns an empty string for a good level
 * and otherwise the reason for refusing it. The checks run from cheap to detailed: byte size,
 * JSON, enumeration values, then the shape of the grid. Callers thus receive either a level that
 * passed all of them or nothing.
 */
#include "game/persistence/LevelLoader.h"

#include <deque>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/json/Json.h"

namespace {

// The name lookup serves as the membership test: a value outside 0 to 138, such as 139 or -1, has
// an empty name.
bool IsObjectType(LevelObjectType type) { return !LevelObjectTypeName(type).empty(); }

// The first field whose value lies outside its enumeration, described; empty when there is none.
std::string FirstValueOutsideItsEnum(const LevelData& level) {
    // The reported index is the flat one of the file. In a level of height 7, cells[15] is column
    // 2, row 1, since 2 * 7 + 1 = 15.
    for (size_t i = 0; i < level.cells.size(); ++i)
        if (!IsObjectType(level.cells[i].type))
            return "\"cells[" + std::to_string(i) + "].type\" is " + std::to_string(static_cast<int>(level.cells[i].type)) +
                   ", not an object type";
    for (size_t i = 0; i < level.doors.size(); ++i) {
        const LevelDoor& door = level.doors[i];
        // Only single sides have a name, so a combination such as Up | Right (3) is refused, and
        // so is None (0), the default of LevelDoor.
        if (DirectionName(door.direction).empty())
            return "\"doors[" + std::to_string(i) + "].direction\" is " + std::to_string(static_cast<int>(door.direction)) +
                   ", not one side (1, 2, 4 or 8)";
        if (DoorStatusName(door.status).empty())
            return "\"doors[" + std::to_string(i) + "].status\" is " + std::to_string(static_cast<int>(door.status)) +
                   ", not a door status";
    }
    // A range test is enough because the themes run from 0 to 5 without gaps. A theme added after
    // FinalBossDungeon has to become the new upper bound here, or its levels are refused.
    const int theme = static_cast<int>(level.theme);
    if (theme < 0 || theme > static_cast<int>(LevelTheme::FinalBossDungeon))
        return "\"theme\" is " + std::to_string(theme) + ", not a theme";
    // The size types are 0, 1, 10 and 11, so a range test would let 5 through; the name lookup
    // does not.
    if (LevelSizeTypeName(level.SizeType).empty())
        return "\"SizeType\" is " + std::to_string(static_cast<int>(level.SizeType)) + ", not a size type";
    return {};
}

// May leave a parsed level in `level` even when it returns a reason, so the caller must go by the
// returned string, as Parse does.
std::string Validate(std::string_view text, std::optional<LevelData>& level) {
    if (text.size() > LevelLoader::MaxFileBytes)
        return "the file is " + std::to_string(text.size()) + " bytes long, more than any room's level (" +
               std::to_string(LevelLoader::MaxFileBytes) + ")";
    Json::ReadProblem problem;
    level = Json::Read<LevelData>(text, &problem);
    if (!level) return "the text is not valid JSON of a level";
    // A level can be present and still have a problem recorded for one of its fields, so both
    // results are tested.
    if (problem) return problem.Describe();
    if (std::string outside = FirstValueOutsideItsEnum(*level); !outside.empty()) return outside;
    // Without a whole first column there is no grid to index; building from it would read past the cells.
    if (level->width < 1) return "the level has width " + std::to_string(level->width) + "; a level needs at least 1";
    // Width is at least 1 here, so the cast cannot wrap. With width 22 and 21 cells, Height()
    // would be 0.
    if (level->cells.size() < static_cast<size_t>(level->width))
        return "the level has " + std::to_string(level->cells.size()) + " cells, fewer than its width " + std::to_string(level->width);
    // Either bound alone refuses the level: 45 columns, or 617 cells.
    if (level->width > LevelLoader::MaxWidth || level->cells.size() > LevelLoader::MaxCells)
        return "the level has " + std::to_string(level->cells.size()) + " cells " + std::to_string(level->width) +
               " wide, more than any room (" + std::to_string(LevelLoader::MaxCells) + " cells, " +
               std::to_string(LevelLoader::MaxWidth) + " wide)";
    return {};
}

}  // namespace

// The temporary string lives until the call returns, so the view taken of it stays valid.
std::optional<LevelData> LevelLoader::Load(int number, std::string* failure) { return Load(std::to_string(number), failure); }

bool LevelLoader::Exists(int number) { return Resources::HasText("Levels/" + std::to_string(number)); }

std::optional<LevelData> LevelLoader::Load(std::string_view levelName, std::string* failure) {
    const std::string name = "Levels/" + std::string(levelName);
    std::optional<std::string> text = Resources::LoadText(name);
    // `failure` is left untouched here, so a caller that passed an empty string can tell a missing
    // level from a refused one.
    if (!text) return std::nullopt;
    // A room's file is read at every entry, and first by the preloader of the room beside it: the last
    // few levels read are kept with their texts, and the same text always reads as the same level.
    struct Read {
        std::string text;
        LevelData level;
    };
    constexpr size_t kKept = 8;
    static std::deque<Read> recent;
    // A hit saves the parsing, not the reading of the text. Whole texts are compared, so an edited
    // file misses and is parsed again. A hit does not move its entry forward: the ninth new text
    // pushes out the oldest one added.
    for (const Read& read : recent)
        if (read.text == *text) return read.level;
    std::optional<LevelData> level = Parse(*text, name, failure);
    // Refused texts are not kept, so each further attempt parses again and reports the reason
    // again.
    if (!level) return level;
    // The text may be moved only now, because Parse worked on a view of it.
    recent.push_front({std::move(*text), *level});
    if (recent.size() > kKept) recent.pop_back();
    return level;
}

std::optional<LevelData> LevelLoader::Parse(std::string_view text, std::string_view origin, std::string* failure) {
    std::optional<LevelData> level;
    const std::string why = Validate(text, level);
    if (why.empty()) return level;
    if (failure)
        *failure = why;
    else
        Debug::LogError("LevelLoader: level \"" + std::string(origin) + "\" is refused: " + why);
    return std::nullopt;
}
