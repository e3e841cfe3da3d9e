// The map builder on small made-up worlds, and the committed map description against the level files.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/persistence/LevelLoader.h"
#include "game/tools/GameMapJSONBuilder.h"

namespace {

// Builds a room that is 11 wide with 77 default cells, so 7 high. The doors are stored in the
// order given and repeats are kept, which lets a test pass the same direction twice. Each door is
// Opened.
LevelData Level(LevelSizeType size, LevelTheme theme, std::vector<Direction> doors) {
    LevelData level;
    level.width = 11;
    level.cells.resize(77);
    level.theme = theme;
    level.SizeType = size;
    for (Direction d : doors) level.doors.emplace_back(d, DoorStatus::Opened);
    return level;
}

// Runs the builder on an in-memory world. A number that is not in the map yields nullopt, the same
// answer as a room without a level, so a test lists just the rooms it cares about and the other
// places stay blank.
GameMap Build(const std::map<int, LevelData>& world) {
    return GameMapJSONBuilder::BuildMap([&](int n) -> std::optional<LevelData> {
        auto it = world.find(n);
        return it == world.end() ? std::nullopt : std::optional<LevelData>(it->second);
    });
}

// Direction values work as bit flags. The expectations below fix them as Up 1, Right 2, Down 4 and
// Left 8, so Up with Left reads 9.
int Bits(Direction d) { return static_cast<int>(d); }
// Places run column by column, eight rows to a column, with row 0 at the bottom. Room numbers run
// along rows of twelve from the top instead: room 88 lands on (3, 0), index 24, and room 2 on (1,
// 7), index 15.
constexpr int Index(int x, int y) { return x * 8 + y; }

TEST(GameMapJSONBuilderTest, DefaultRoomsDrawTheOrOfTheirDoors) {
    const std::map<int, LevelData> world = {
        {88, Level(LevelSizeType::Default, LevelTheme::Storehouse, {Direction::Up, Direction::Left})},
        {89, Level(LevelSizeType::Default, LevelTheme::Hall,
                   {Direction::Up, Direction::Right, Direction::Down, Direction::Left, Direction::Up})},
        {90, Level(LevelSizeType::Default, LevelTheme::Garden, {})},
    };
    GameMap map = Build(world);
    EXPECT_EQ(Bits(map.transitions[Index(3, 0)]), 9);
    EXPECT_EQ(Bits(map.transitions[Index(4, 0)]), 15);  // a repeated direction changes nothing
    EXPECT_EQ(Bits(map.transitions[Index(5, 0)]), 0);   // no doors: drawn as fog
    EXPECT_EQ(map.themes[Index(3, 0)], LevelTheme::Storehouse);
    EXPECT_EQ(map.themes[Index(5, 0)], LevelTheme::Garden);
    // Sweeps the whole map, so a stray write to any other place fails too. Rooms of the default
    // size leave emptySides at 0 everywhere, even on their own places.
    for (int i = 0; i < GameMap::PlacesCount; ++i) {
        EXPECT_EQ(Bits(map.emptySides[i]), 0) << i;
        if (i != Index(3, 0) && i != Index(4, 0) && i != Index(5, 0)) {
            EXPECT_EQ(Bits(map.transitions[i]), 0) << i;
            EXPECT_EQ(map.themes[i], LevelTheme::None) << i;
        }
    }
}

TEST(GameMapJSONBuilderTest, TwoPlaceRoomsDrawFixedDoorwaysOnBothPlaces) {
    struct Case {
        int room;
        LevelSizeType size;
        int own, second;                   // entries written
        int ownT, ownE, secondT, secondE;  // transitions and empty sides
    };
    // The side shared by the two halves goes into emptySides, the doorways into transitions. For
    // room 58 the second place is one row down, index 74 after 75: the upper half is open
    // downwards (4), the lower one upwards (1), and the doorway (4) sits on the lower half. Wide
    // rooms take the next column instead, eight indices on.
    const std::vector<Case> cases = {
        {58, LevelSizeType::HightA, Index(9, 3), Index(9, 2), 0, 4, 4, 1},
        {24, LevelSizeType::HightA, 94, 93, 0, 4, 4, 1},
        {2, LevelSizeType::WideA, Index(1, 7), Index(2, 7), 8, 2, 2, 8},
        {35, LevelSizeType::WideB, Index(10, 5), Index(11, 5), 4, 2, 1, 8},
    };
    for (const Case& c : cases) {
        // The level's own doors do not matter for two-place rooms.
        GameMap map = Build({{c.room, Level(c.size, LevelTheme::Hall, {Direction::Up, Direction::Right})}});
        EXPECT_EQ(Bits(map.transitions[static_cast<size_t>(c.own)]), c.ownT) << c.room;
        EXPECT_EQ(Bits(map.emptySides[static_cast<size_t>(c.own)]), c.ownE) << c.room;
        EXPECT_EQ(Bits(map.transitions[static_cast<size_t>(c.second)]), c.secondT) << c.room;
        EXPECT_EQ(Bits(map.emptySides[static_cast<size_t>(c.second)]), c.secondE) << c.room;
        EXPECT_EQ(map.themes[static_cast<size_t>(c.own)], LevelTheme::Hall) << c.room;
        EXPECT_EQ(map.themes[static_cast<size_t>(c.second)], LevelTheme::Hall) << c.room;
    }
}

TEST(GameMapJSONBuilderTest, MarkerPlacesStayEmptyUnlessTheirRoomWritesThem) {
    // Every marker value is asked for and yields nothing; a neighbouring room of its own overwrites a
    // wide room's second place because it comes later in index order.
    std::vector<int> asked;
    GameMap map = GameMapJSONBuilder::BuildMap([&](int n) -> std::optional<LevelData> {
        asked.push_back(n);
        if (n == 2) return Level(LevelSizeType::WideA, LevelTheme::Garden, {});
        if (n == 14) return Level(LevelSizeType::Default, LevelTheme::Hall, {Direction::Left});
        return std::nullopt;
    });
    // The lookup is asked once for each of the 12 x 8 places. Marker values go through it like
    // room numbers, so a loader has to answer them with nullopt.
    EXPECT_EQ(asked.size(), 96u);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), 9004), 3);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), 9001), 1);
    for (int i : {Index(4, 7), Index(11, 5), Index(9, 2)}) {
        EXPECT_EQ(Bits(map.transitions[static_cast<size_t>(i)]), 0);
        EXPECT_EQ(Bits(map.emptySides[static_cast<size_t>(i)]), 0);
        EXPECT_EQ(map.themes[static_cast<size_t>(i)], LevelTheme::None);
    }
    EXPECT_EQ(Bits(map.transitions[Index(2, 7)]), 2);
    EXPECT_EQ(Bits(map.transitions[Index(1, 6)]), 8);
}

TEST(GameMapJSONBuilderTest, ATwoPlaceRoomAtTheEdgeWritesNothingOutsideItsOwnPlace) {
    // A tall room on row 0 would write the top of the column to its left, a wide room on column 11
    // past the end of the arrays.
    LogCapture log;
    // Room 86 sits on (1, 0), index 8, so one row down would be index 7, which is (0, 7) and
    // belongs to room 1. Room 96 sits on (11, 0), index 88, and a column further would be 96, one
    // past the last index.
    GameMap map = Build({{86, Level(LevelSizeType::HightA, LevelTheme::Hall, {})},
                         {96, Level(LevelSizeType::WideA, LevelTheme::Garden, {})},
                         {1, Level(LevelSizeType::Default, LevelTheme::Storehouse, {Direction::Right})}});
    EXPECT_EQ(map.transitions.size(), 96u);
    EXPECT_EQ(Bits(map.transitions[Index(0, 7)]), 2);  // room 1 keeps what it drew
    EXPECT_EQ(map.themes[Index(0, 7)], LevelTheme::Storehouse);
    EXPECT_EQ(map.themes[Index(1, 0)], LevelTheme::Hall);
    EXPECT_EQ(Bits(map.transitions[Index(11, 0)]), 8);
    EXPECT_EQ(map.themes[Index(11, 0)], LevelTheme::Garden);
    // One error for each second place that was refused. The rooms' own places are still drawn, as
    // the checks above show.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST(GameMapJSONBuilderTest, TheTextIsCompactWithTheThreeArraysInOrder) {
    GameMap map = Build({{85, Level(LevelSizeType::Default, LevelTheme::Hall, {Direction::Up, Direction::Right})}});
    std::string text = GameMapJSONBuilder::ToText(map);
    EXPECT_EQ(text.rfind("{\"transitions\":[3,0,0,", 0), 0u) << text.substr(0, 40);
    EXPECT_NE(text.find("],\"emptySides\":[0,0,"), std::string::npos);
    EXPECT_NE(text.find("],\"themes\":[2,0,"), std::string::npos);
    EXPECT_EQ(text.find(' '), std::string::npos);
    // 96 values need 95 commas in each of the three arrays, and two more separate the arrays, 287
    // in all. The count fails if an array loses or gains an entry.
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 3 * 95 + 2);
}

TEST(GameMapJSONBuilderTest, TheCommittedMapDescriptionMatchesTheLevelFiles) {
    std::optional<std::string> committed = Resources::LoadText("gamemap");
    ASSERT_TRUE(committed) << "Resources/gamemap.json is missing; run build/GameMapBuilder";
    // Builds the text from the real level files and compares it as a whole string, so a change to
    // a room's doors, theme or size type that alters the map needs the description regenerated.
    std::string fresh = GameMapJSONBuilder::ToText(GameMapJSONBuilder::BuildMap([](int n) { return LevelLoader::Load(n); }));
    EXPECT_EQ(*committed, fresh) << "Resources/gamemap.json is out of date; run build/GameMapBuilder";
}

}  // namespace
