/*
 * Covers level data from the file text to the templates its cells stand for. LevelLoader turns a
 * Levels/ resource into a LevelData or refuses it, LevelData maps its flat cell list onto a grid
 * through width and Height(), and LevelObjects finds the template for a cell's type. Type numbers
 * are what the files store, so several tests pin them to exact values.
 */
#include <set>

#include "PersistenceFixture.h"
#include "engine/json/Json.h"
#include "game/persistence/LevelLoader.h"
#include "game/persistence/LevelObjects.h"

namespace {

using T = LevelObjectType;

// Four cells at width 2 make a grid of 2 by 2. The key order is the one the writer produces, since
// the text is compared byte for byte after a round trip.
const char* kLevelExample =
    R"({"cells":[{"type":0,"rotation":0},{"type":11,"rotation":90},{"type":0,"rotation":0},{"type":0,"rotation":0}],)"
    R"("doors":[{"direction":1,"status":1}],"width":2,"hideActiveObjects":false,"theme":2,"SizeType":0})";

TEST_F(PersistenceTest, LevelFileExampleReadsAndWritesByteForByte) {
    WriteResource("Levels/88", kLevelExample);
    std::optional<LevelData> level = LevelLoader::Load(88);
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(level->width, 2);
    EXPECT_EQ(level->Height(), 2);
    EXPECT_EQ(level->CellAt(0, 1), (LevelCell{T::ChestSword, 90}));
    EXPECT_EQ(level->doors, std::vector<LevelDoor>{LevelDoor(Direction::Up, DoorStatus::EnemiesLocked)});
    EXPECT_EQ(level->theme, LevelTheme::Hall);
    EXPECT_EQ(Json::Write(*level), kLevelExample);

    // The same level built in code leaves hideActiveObjects and SizeType untouched, so the text
    // matches only while their defaults are false and 0.
    LevelData built;
    built.cells.resize(4);
    built.cells[1] = {T::ChestSword, 90};
    built.doors.emplace_back(Direction::Up, DoorStatus::EnemiesLocked);
    built.width = 2;
    built.theme = LevelTheme::Hall;
    EXPECT_EQ(Json::Write(built), kLevelExample);
}

TEST_F(PersistenceTest, ALevelFileIsReadAsItStandsNowEvenWhenReadBefore) {
    // The 9 is the length of the replaced text "theme":2, quotes included; a theme number of two
    // digits would need another length.
    const std::string other = std::string(kLevelExample).replace(std::string(kLevelExample).find("\"theme\":2"), 9, "\"theme\":3");
    // Reading the first text, another one and the first again exposes a loader that keeps an
    // earlier result, as does the change made to the loaded cells in each round.
    for (const std::string& text : {std::string(kLevelExample), other, std::string(kLevelExample)}) {
        WriteResource("Levels/88", text);
        std::optional<LevelData> level = LevelLoader::Load(88);
        ASSERT_TRUE(level.has_value());
        EXPECT_EQ(Json::Write(*level), text);
        level->cells[1].type = T::Box;  // a copy of its own: the builder changes the cells it builds
    }
    EXPECT_EQ(LevelLoader::Load(88)->CellAt(0, 1).type, T::ChestSword);
}

TEST_F(PersistenceTest, CellsAreStoredColumnByColumn) {
    LevelData level;
    level.width = 11;
    // 80 cells at width 11 give 80 / 11 = 7 rows in whole numbers, so three cells are left over.
    // Index 13 belongs to (1, 6), because a column holds 7 cells; with the axes swapped it would
    // turn up at (6, 1), which is why that cell is checked as well.
    level.cells.resize(77 + 3);  // the cells beyond width * height are ignored
    level.cells[13].type = T::Box;
    EXPECT_EQ(level.Height(), 7);
    EXPECT_EQ(level.CellAt(1, 6).type, T::Box);  // 13 / 7 = 1, 13 % 7 = 6
    EXPECT_EQ(level.CellAt(6, 1).type, T::None);
}

TEST_F(PersistenceTest, LevelLoaderRejectsLevelsWithoutAGrid) {
    LogCapture log;
    EXPECT_FALSE(LevelLoader::Load(3).has_value());  // no such resource: nothing, and no message
    EXPECT_FALSE(LevelLoader::Load("../secrets").has_value());
    EXPECT_TRUE(log.Lines().empty());

    struct Case {
        const char* text;
        const char* logged;
    };
    // A missing width counts as 0, and neither 0 nor a negative width can divide the cells into
    // columns. Two cells at width 3 give a height of 2 / 3 = 0, a grid without rows. Valid JSON
    // that is no object, like [1,2,3], gets the same message as torn text.
    const Case cases[] = {
        {R"({"cells":[{"type":1,"rotation":0}],"width":)", "is not valid JSON"},
        {R"([1,2,3])", "is not valid JSON"},
        {R"({"cells":[{"type":1,"rotation":0}]})", "has width 0"},
        {R"({"cells":[{"type":1,"rotation":0}],"width":-3})", "has width -3"},
        {R"({"cells":[{"type":1,"rotation":0},{"type":1,"rotation":0}],"width":3})", "has 2 cells, fewer than its width 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        log.Clear();
        WriteResource("Levels/7", c.text);
        EXPECT_FALSE(LevelLoader::Load(7).has_value());
        EXPECT_TRUE(log.ContainsError("\"Levels/7\" is refused: ") && log.ContainsError(c.logged))
            << (log.Lines().empty() ? "" : log.Lines()[0].text);
    }

    // The smallest grid there is loads, with unknown keys ignored and missing ones at their defaults.
    WriteResource("Levels/7", R"({"width":1,"cells":[{"type":40}],"comment":"x"})");
    // The name "7" and the number 7 lead to the same resource, Levels/7.
    std::optional<LevelData> level = LevelLoader::Load("7");
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(level->CellAt(0, 0), (LevelCell{T::BlockCenter, 0}));
    EXPECT_TRUE(level->doors.empty());
    EXPECT_EQ(level->SizeType, LevelSizeType::Default);
}

TEST_F(PersistenceTest, ChestTypesAreExactlyTheThirteen) {
    const std::set<int> chests{11, 12, 26, 37, 43, 44, 60, 70, 71, 79, 80, 88, 125};
    // Runs one value past each end, -1 and 139, so that numbers outside the enum are also shown to
    // be no chests.
    for (int v = -1; v <= LevelObjectTypeCount; ++v)
        EXPECT_EQ(LevelCell::IsChest(static_cast<T>(v)), chests.count(v) == 1) << "value " << v;
}

TEST_F(PersistenceTest, EveryTypeHasItsName) {
    EXPECT_EQ(LevelObjectTypeName(T::None), "None");
    EXPECT_EQ(LevelObjectTypeName(T::Bomb), "Bomb");
    EXPECT_EQ(LevelObjectTypeName(T::InfoTerminalHintGoBack), "InfoTerminalHintGoBack");
    EXPECT_EQ(static_cast<int>(T::InfoTerminalHintGoBack), 138);
    EXPECT_EQ(LevelObjectTypeName(static_cast<T>(139)), "");
    // A set drops repeats, so reaching 139 proves that no two types share a name.
    std::set<std::string_view> names;
    for (int v = 0; v < LevelObjectTypeCount; ++v) names.insert(LevelObjectTypeName(static_cast<T>(v)));
    EXPECT_EQ(names.size(), 139u);
}

TEST_F(PersistenceTest, CatalogueMapsTypesToTheirSlots) {
    LogCapture log;
    std::shared_ptr<LevelObjects> catalogue = Assets::Load<LevelObjects>(LevelObjects::DefaultPath);
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(LevelObjects::SlotNames().size(), 122u);
    EXPECT_EQ(LevelObjects::SlotNames().front(), "_floorPrefab");
    EXPECT_EQ(LevelObjects::SlotNames().back(), "_shootingRangeEndArea");

    // 18 of the 139 types have no template, among them Bomb (36) and GoldKey (42), and GetPrefab
    // returns null for them just as for numbers outside the enum. Callers must check the pointer
    // before using it.
    const std::set<int> withoutTemplate{0, 19, 30, 36, 38, 42, 47, 53, 61, 69, 87, 89, 115, 116, 117, 126, 136, 137};
    for (int v = -2; v <= LevelObjectTypeCount + 1; ++v) {
        const TemplateRef* prefab = catalogue->GetPrefab(static_cast<T>(v));
        if (v < 0 || v >= LevelObjectTypeCount || withoutTemplate.count(v))
            EXPECT_EQ(prefab, nullptr) << "value " << v;
        else
            EXPECT_NE(prefab, nullptr) << "value " << v;
    }
    // Samples where slot, type and template names do not simply repeat each other, such as
    // EnemyMeleeJump and EnemyJumping, next to some where they do.
    const std::pair<T, const char*> mapped[] = {
        {T::Floor, "templates/rooms/Floor"},
        {T::LowBlock, "templates/rooms/LowBlock"},
        {T::EnemyMeleeJump, "templates/actors/EnemyJumping"},
        {T::BridgeHorizontal, "templates/items/Bridge"},
        {T::ChestPersonalMap, "templates/items/ChestMap"},
        {T::FloorPuzzleCube10, "templates/rooms/FloorPuzzleCube10"},
        {T::InfoTerminalWeaponColorChangerMain, "templates/items/InfoTerminalWeaponColorMain"},
        {T::InfoTerminalHintGoBack, "templates/items/InfoTerminalHintGoBack"},
    };
    for (auto [type, path] : mapped) EXPECT_EQ(catalogue->GetPrefab(type)->path(), path) << LevelObjectTypeName(type);
}

TEST_F(PersistenceTest, CatalogueNamesUnknownSlotsAndKeepsTheRest) {
    LogCapture log;
    // A bad entry costs only its own slot: _box has a number for a path and stays without a
    // template, while _floorPrefab still works. Text that cannot be parsed at all gives no
    // catalogue, hence the null for bad.json.
    auto catalogue = LevelObjects::FromText(R"({"_floorPrefab":"templates/Floor","_flooorPrefab":"x","_box":7})", "test.json");
    ASSERT_NE(catalogue, nullptr);
    EXPECT_TRUE(log.ContainsError("test.json names an unknown slot \"_flooorPrefab\""));
    EXPECT_TRUE(log.ContainsError("test.json gives slot \"_box\" a value that is not a template path"));
    EXPECT_EQ(catalogue->GetPrefab(T::Floor)->path(), "templates/Floor");
    EXPECT_EQ(catalogue->GetPrefab(T::Box), nullptr);
    EXPECT_EQ(LevelObjects::FromText("not json", "bad.json"), nullptr);
}

}  // namespace
