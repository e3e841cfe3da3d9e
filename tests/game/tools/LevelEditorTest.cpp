// The level editor scene played through keys and clicks: palettes, rotation, doors, the key order, the
// save → load round trip of every level of the world, bad files and failed saves, and rooms made in the
// editor that the game then builds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/TestHarness.h"
#include "engine/core/Resources.h"
#include "engine/json/Json.h"
#include "engine/render/Camera.h"
#include "game/persistence/GameData.h"
#include "game/persistence/LevelLoader.h"
#include "game/tools/LevelBuilderEditor.h"
#include "game/tools/LevelClickableGrid.h"
#include "game/tools/LevelEditorController.h"
#include "game/tools/WorldValidator.h"
#include "tests/scenarios/ScenarioSupport.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be read becomes empty text, so a missing save shows up in the comparison or
// parse that follows.
std::string ReadAll(const fs::path& path) { return Resources::ReadFile(path).value_or(""); }

class LevelEditorTest : public ::testing::Test {
protected:
    // Each test edits its own copy of the levels under the harness's data directory. The harness
    // has to exist before that path can be asked for, and the controller's static folder is set
    // last, before any scene is opened. copy_file throws if the target already exists, so the
    // directory must start out without these files.
    void SetUp() override {
        GameData::ClearStaticState();
        _harness = std::make_unique<TestHarness>();
        ASSERT_TRUE(_harness->started());
        _levels = _harness->dataDir() / "Levels";
        fs::create_directories(_levels);
        for (int room : WorldValidator::RoomNumbers()) {
            const std::string name = std::to_string(room) + ".json";
            fs::copy_file(Resources::DataRoot() / "Resources" / "Levels" / name, _levels / name);
        }
        LevelEditorController::s_LevelsFolder = _levels;
    }
    // The two controller statics outlive the fixture. They are put back here so that a later test
    // in the same process does not open a room or a folder left over from this one.
    void TearDown() override {
        LevelEditorController::s_LevelsFolder.clear();
        LevelEditorController::s_LevelToOpen = 0;
        _harness.reset();
        GameData::ClearStaticState();
    }

    // The room number goes into a static because the scene creates the controller itself, so it
    // must be set before LoadScene. Room 0 gives a new, empty room. The expectation is non-fatal
    // since gtest's ASSERT macros cannot be used in a function that returns a value.
    LevelEditorController* Open(int room = 0) {
        LevelEditorController::s_LevelToOpen = room;
        EXPECT_TRUE(h().LoadScene("LevelEditor"));
        h().StepFrame();
        return FindObjectOfType<LevelEditorController>();
    }
    // The view pixel over the middle of cell (x, y).
    Vector2 PixelOf(LevelEditorController* editor, int x, int y) {
        // The room is centred on the origin with cells one unit wide. In an 11 x 7 room cell (3,
        // 3) has its middle at x = -5.5 + 0.5 + 3 = -2 and z = -3.5 + 0.5 + 3 = 0. The camera
        // turns that into a pixel, so the scene must be open first.
        Vector2Int size = editor->roomSize();
        Vector3 world{-size.x / 2.0f + 0.5f + x, 0, -size.y / 2.0f + 0.5f + y};
        Vector3 screen = Camera::main()->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }
    void Press(const std::string& key, int times = 1) {
        for (int i = 0; i < times; ++i) h().PressKey(key);
    }
    // Save writes to new.json whichever room was loaded, so the numbered copies stay as they were
    // and can serve as the expected text.
    std::string Saved() { return ReadAll(_levels / "new.json"); }

    TestHarness& h() { return *_harness; }
    std::unique_ptr<TestHarness> _harness;
    fs::path _levels;
};

TEST_F(LevelEditorTest, EachPaletteKeyWalksItsPaletteInOrderAndWraps) {
    struct Case {
        const char* key;
        ArrayObjectsType palette;
        size_t length;
        LevelObjectType first, last;
    };
    const Case cases[] = {
        {"x", ArrayObjectsType::Default, 38, LevelObjectType::None, LevelObjectType::ActivatableFloorHidden2},
        {"c", ArrayObjectsType::Storehouse, 2, LevelObjectType::Shelf, LevelObjectType::ShelfWide},
        {"v", ArrayObjectsType::Hall, 2, LevelObjectType::Cola, LevelObjectType::Hologram},
        {"n", ArrayObjectsType::Garden, 3, LevelObjectType::TreeSmall, LevelObjectType::GrassWide},
        {"b", ArrayObjectsType::Boxes, 1, LevelObjectType::Box, LevelObjectType::Box},
        {"e", ArrayObjectsType::Enemies, 17, LevelObjectType::EnemyMelee, LevelObjectType::Laser},
        {"m", ArrayObjectsType::Puzzles, 13, LevelObjectType::LevelButton1, LevelObjectType::PuzzleActivatableColumnDisabled},
        {"q", ArrayObjectsType::Chests, 13, LevelObjectType::ChestSword, LevelObjectType::ChestBackpackRecipe},
        {"y", ArrayObjectsType::ShootingRange, 8, LevelObjectType::ShootingRangeTerminal, LevelObjectType::ShootingRangeEndArea},
        {"l", ArrayObjectsType::FloorCubes, 11, LevelObjectType::FloorCube1, LevelObjectType::FloorCube11},
    };
    LevelEditorController* editor = Open();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->selectedCell(), LevelObjectType::LowBlock);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto entries = PaletteEntries(c.palette);
        ASSERT_EQ(entries.size(), c.length);
        EXPECT_EQ(entries.front(), c.first);
        EXPECT_EQ(entries.back(), c.last);
        // The first press after switching selects the second entry; a full round comes back to it.
        Press(c.key);
        EXPECT_EQ(editor->currentArrayObjectsType(), c.palette);
        // The modulo covers the box palette, which has a single entry: 1 % 1 is 0, so the key
        // selects the only box there is. For the longer palettes it is entry 1.
        EXPECT_EQ(editor->selectedCell(), entries[1 % c.length]);
        Press(c.key, static_cast<int>(c.length));
        EXPECT_EQ(editor->selectedCell(), entries[1 % c.length]);
    }
    // Left Shift + L walks the puzzle floor cubes instead.
    h().KeyDown("left shift");
    Press("l");
    h().KeyUp("left shift");
    EXPECT_EQ(editor->currentArrayObjectsType(), ArrayObjectsType::FloorPuzzleCubes);
    EXPECT_EQ(editor->selectedCell(), LevelObjectType::FloorPuzzleCube2);
    // Z right after switching to the default palette selects its last entry.
    Press("z");
    // Switching palettes starts from entry 0 and the key then takes its step. Forward gives entry
    // 1, while backward wraps from 0 to the end of the palette.
    EXPECT_EQ(editor->selectedCell(), LevelObjectType::ActivatableFloorHidden2);
    EXPECT_TRUE(PaletteEntries(ArrayObjectsType::Buttons).empty());
}

TEST_F(LevelEditorTest, RotationCyclesAndEveryNewSelectionStartsUnturned) {
    LevelEditorController* editor = Open();
    // Five turns take the angle past the wrap from 270 to 0 and leave it at 90. The reset checked
    // after the next selection would prove nothing if the angle were already 0.
    for (int expected : {90, 180, 270, 0, 90}) {
        Press("r");
        EXPECT_EQ(editor->currentObjectRotation(), expected);
    }
    Press("e");
    EXPECT_EQ(editor->currentObjectRotation(), 0);
    Press("r");
    Press("0");
    EXPECT_EQ(editor->selectedCell(), LevelObjectType::None);
    EXPECT_EQ(editor->currentObjectRotation(), 0);
}

TEST_F(LevelEditorTest, OnlyTheFirstKeyOfTheTableActsInAFrame) {
    LevelEditorController* editor = Open();
    // Both keys go down before the frame is stepped, so the editor sees them together. They are
    // pressed in the reverse of their table order to show that the table decides, not the order of
    // the presses.
    h().KeyDown("u");  // last in the table
    h().KeyDown("r");  // before it
    h().StepFrame();
    EXPECT_EQ(editor->currentObjectRotation(), 90);
    EXPECT_EQ(editor->levelData().SizeType, LevelSizeType::Default);
    h().KeyUp("u");
    h().KeyUp("r");
    h().KeyDown("x");
    h().KeyDown("s");  // save comes first of all
    h().StepFrame();
    EXPECT_EQ(editor->selectedCell(), LevelObjectType::LowBlock);
    // The fixture copies just the numbered rooms, so this file can only come from the save.
    EXPECT_TRUE(fs::exists(_levels / "new.json"));
}

TEST_F(LevelEditorTest, ADoorCyclesThroughEveryLockAndGoesOnTheEighthPress) {
    LevelEditorController* editor = Open();
    const DoorStatus order[] = {DoorStatus::Opened,     DoorStatus::EnemiesLocked, DoorStatus::RoomLocked, DoorStatus::LockedSilver,
                                DoorStatus::BombLocked, DoorStatus::LockedGold,    DoorStatus::Hidden};
    Press("left");
    // Seven states are checked with one press before the loop and six inside it. No press follows
    // Hidden, because the eighth would remove the door, and that is tested below with a second
    // door in the list.
    for (DoorStatus status : order) {
        ASSERT_EQ(editor->levelData().doors.size(), 1u);
        EXPECT_EQ(editor->levelData().doors[0].status, status);
        if (status != DoorStatus::Hidden) Press("left");
    }
    Press("up");
    // Doors are listed in the order they were added, each followed by a separator, the last one
    // included.
    EXPECT_EQ(editor->DoorsLine(), "Left(Hidden), Up(Opened), ");
    EXPECT_TRUE(h().log().Contains("Left(Hidden), Up(Opened), "));
    Press("left");
    EXPECT_EQ(editor->DoorsLine(), "Up(Opened), ");
    // Theme and size type wrap, the hide flag toggles.
    Press("t", 6);
    EXPECT_EQ(editor->levelData().theme, LevelTheme::None);
    EXPECT_TRUE(h().log().Contains("Theme = FinalBossDungeon"));
    Press("u", 4);
    EXPECT_EQ(editor->levelData().SizeType, LevelSizeType::Default);
    EXPECT_TRUE(h().log().Contains("Level size type = WideB"));
    Press("h");
    EXPECT_TRUE(editor->levelData().hideActiveObjects);
    EXPECT_TRUE(h().log().Contains("Hide objects = True"));
}

TEST_F(LevelEditorTest, SavingWhatWasLoadedGivesBackEveryLevelFileByteForByte) {
    LevelEditorController* editor = Open();
    int rooms = 0;
    for (int number : WorldValidator::RoomNumbers()) {
        editor->Load(number);
        ASSERT_TRUE(editor->Save());
        EXPECT_EQ(Saved(), ReadAll(_levels / (std::to_string(number) + ".json"))) << number;
        h().StepFrame();  // the shown objects of the last room go at the end of the frame
        ++rooms;
    }
    // Guards against a short or empty list of room numbers, with which the loop above would pass
    // without having compared much.
    EXPECT_EQ(rooms, 96);
    EXPECT_EQ(h().log().Count(LogLevel::Error), 0);
}

TEST_F(LevelEditorTest, ANewRoomSavedUneditedIsEmptyAndPlain) {
    LevelEditorController* editor = Open();
    ASSERT_TRUE(editor->Save());
    std::optional<LevelData> saved = LevelLoader::Parse(Saved(), "new");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->width, 11);
    EXPECT_EQ(saved->cells, std::vector<LevelCell>(77));
    EXPECT_TRUE(saved->doors.empty());
    EXPECT_EQ(saved->theme, LevelTheme::None);
    EXPECT_EQ(saved->SizeType, LevelSizeType::Default);
    EXPECT_FALSE(saved->hideActiveObjects);
}

TEST_F(LevelEditorTest, AFileThatCannotBeReadOpensAnEmptyRoomAndAFailedSaveKeepsTheOldFile) {
    // The JSON breaks off in the middle of a cell. The stream is a temporary, so it is closed and
    // its text written out by the end of this statement, before the editor reads the file.
    std::ofstream(_levels / "90.json") << "{\"cells\":[{\"type\":";
    LevelEditorController* editor = Open(90);
    EXPECT_TRUE(h().log().ContainsError("Levels/90"));
    EXPECT_EQ(editor->roomSize(), (Vector2Int{11, 7}));
    EXPECT_NE(editor->lastMessage().find("could not be read"), std::string::npos);
    editor->Load(4242);
    EXPECT_TRUE(h().log().ContainsError("4242.json could not be read"));

    std::ofstream(_levels / "new.json") << "the old file";
    // Without write permission on the folder no new file can be created in it, although an
    // existing one could still be overwritten in place. The case therefore relies on Save writing
    // a temporary file first and renaming it over the old one.
    fs::permissions(_levels, fs::perms::owner_read | fs::perms::owner_exec);
    const bool canStillWrite = std::ofstream(_levels / "probe").good();  // root ignores the permission
    if (!canStillWrite) {
        EXPECT_FALSE(editor->Save());
        EXPECT_EQ(Saved(), "the old file");
        EXPECT_NE(editor->lastMessage().find("Not saved"), std::string::npos);
        EXPECT_TRUE(h().log().ContainsError("could not save"));
    }
    // Write permission has to come back before the next step, since removing a file changes its
    // folder.
    fs::permissions(_levels, fs::perms::owner_all);
    // A folder in the file's place cannot be replaced by the rename: the write fails there too.
    fs::remove(_levels / "new.json");
    fs::create_directories(_levels / "new.json" / "inside");
    EXPECT_FALSE(editor->Save());
    EXPECT_TRUE(fs::is_directory(_levels / "new.json"));
    // The temporary file must not be left behind when the rename fails.
    EXPECT_FALSE(fs::exists(_levels / "new.json.tmp"));
}

// Builds `text` as room 88 in the game scene, from a data root that holds it, and returns the log's
// error count of that build.
int ErrorsBuildingInTheGame(TestHarness& h, const std::string& text) {
    // A separate data root holds a single level file and a link to the real assets, so the game
    // can find no other room. The link target is taken from the current root, hence before the
    // switch. create_symlink throws if the link is already there, so this can run once per
    // harness.
    const fs::path root = h.dataDir() / "root";
    fs::create_directories(root / "Resources" / "Levels");
    fs::create_symlink(Resources::DataRoot() / "assets", root / "assets");
    std::ofstream(root / "Resources" / "Levels" / "88.json") << text;
    const fs::path original = Resources::DataRoot();
    Resources::SetDataRoot(root);
    // Progress kept in statics is dropped before the scene loads, as nothing here names the room
    // to start in. The log is cleared as well, so the count covers this build and not the editor's
    // messages.
    GameData::ClearStaticState();
    h.log().Clear();
    const bool loaded = h.LoadScene("GameScene");
    h.StepFrames(10);
    // The root is restored before any expectation is evaluated, and only after ten frames, so that
    // files read during the first frames still come from the temporary root.
    Resources::SetDataRoot(original);
    EXPECT_TRUE(loaded);
    // Without this check a scene that built some other room, or none, would also count zero
    // errors.
    EXPECT_TRUE(h.log().Contains("Start building level #88"));
    for (const auto& line : h.log().Lines())
        if (line.level == LogLevel::Error) ADD_FAILURE() << line.text;
    return h.log().Count(LogLevel::Error);
}

TEST_F(LevelEditorTest, Room88WithABoxAndADoorSavesAsItsFilePlusThoseChanges) {
    LevelEditorController* editor = Open(88);
    ASSERT_EQ(editor->roomSize(), (Vector2Int{11, 7}));
    const LevelData original = *LevelLoader::Parse(ReadAll(_levels / "88.json"), "88");
    // The script's edits are plain additions only if the cell is free and there is no down door
    // yet. On an existing door the key would change its lock instead of adding one.
    ASSERT_EQ(original.CellAt(3, 3).type, LevelObjectType::None);
    ASSERT_TRUE(std::none_of(original.doors.begin(), original.doors.end(), [](auto& d) { return d.direction == Direction::Down; }));

    // The executable's own script: a box, turned, on the free cell (3, 3), a down door, saved.
    ASSERT_TRUE(h().RunScript(scenario::Script("LevelEditor.script")));
    auto* builder = FindObjectOfType<LevelBuilderEditor>();
    ASSERT_NE(builder->ShownAt({3, 3}), nullptr);
    EXPECT_EQ(builder->ShownAt({3, 3})->transform()->position().x, -2.0f) << "the box stands on the clicked cell";

    LevelData expected = original;
    // Cells are stored column by column, seven to a column in this room, so (3, 3) is index 24.
    // The angle of 90 is the single turn made by the script.
    expected.cells[3 * 7 + 3] = {LevelObjectType::Box, 90};
    // The new door goes to the end because the editor appends doors, and the comparison below
    // takes in the whole level.
    expected.doors.emplace_back(Direction::Down, DoorStatus::Opened);
    std::optional<LevelData> saved = LevelLoader::Parse(Saved(), "new");
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, expected);
    EXPECT_EQ(ErrorsBuildingInTheGame(h(), Saved()), 0);
}

TEST_F(LevelEditorTest, AnEmptyRoomDrawnFromNothingIsBuiltByTheGame) {
    LevelEditorController* editor = Open();
    // Doors on the left and the right, a chest in the middle, an enemy, and the spawn point.
    Press("left");
    Press("right");
    Press("q");  // ChestSword3 … step back to the first chest
    // The palette has 13 entries. The first press selects entry 1, and twelve more reach 13 % 13 =
    // 0, the first chest.
    Press("q", 12);
    ASSERT_EQ(editor->selectedCell(), LevelObjectType::ChestSword);
    h().Tap(PixelOf(editor, 5, 4));
    // With 17 entries the first press gives entry 1 and the seventeenth wraps to 0. The selection
    // then stays for several taps, which is why one choice places all the enemies.
    Press("e", 17);  // once round, back to the first enemy
    ASSERT_EQ(editor->selectedCell(), LevelObjectType::EnemyMelee);
    h().Tap(PixelOf(editor, 8, 5));
    h().Tap(PixelOf(editor, 8, 1));
    h().Tap(PixelOf(editor, 3, 1));
    h().Tap(PixelOf(editor, 3, 1) + Vector2{0, -2000});  // far off the room: ignored
    Press("0");
    h().Tap(PixelOf(editor, 3, 1));  // and erased again
    Press("s");
    EXPECT_NE(editor->lastMessage().find("no problems"), std::string::npos) << editor->lastMessage();

    std::optional<LevelData> saved = LevelLoader::Parse(Saved(), "new");
    ASSERT_TRUE(saved);
    int placed = 0;
    for (const LevelCell& c : saved->cells) placed += c.type != LevelObjectType::None;
    // The chest and the enemies on (8, 5) and (8, 1). The one on (3, 1) was erased, and the tap
    // far outside must not have landed on any cell.
    EXPECT_EQ(placed, 3);
    EXPECT_EQ(saved->CellAt(5, 4).type, LevelObjectType::ChestSword);
    EXPECT_EQ(saved->CellAt(8, 5).type, LevelObjectType::EnemyMelee);
    EXPECT_EQ(ErrorsBuildingInTheGame(h(), Saved()), 0);
}

TEST_F(LevelEditorTest, ASaveNamesTheProblemsOfTheRoomOnScreen) {
    LevelEditorController* editor = Open();
    Press("q");  // ChestSword3
    h().Tap(PixelOf(editor, 1, 1));
    h().Tap(PixelOf(editor, 2, 1));
    Press("u");  // HightA: an 11 x 14 room, this one is 11 x 7
    Press("s");
    // The two chests count as one problem, and the size type that does not fit the grid is the
    // other.
    EXPECT_NE(editor->lastMessage().find("2 problems"), std::string::npos) << editor->lastMessage();
    EXPECT_TRUE(h().log().Contains("holds 2 chests"));
    EXPECT_TRUE(h().log().Contains("a HightA room is 11"));
}

}  // namespace
