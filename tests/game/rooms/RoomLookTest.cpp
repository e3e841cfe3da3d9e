// Rooms as the game camera shows them, rendered headless from the real level files. Each picture must
// show a lit floor in the middle of the view; a dark room must be far darker than a lit one. With
// GEARKEEP_SCREENSHOT_DIR set, the pictures are also written there as room-<number>.png.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/Render.h"
#include "game/tools/WorldValidator.h"
#include "tests/game/rooms/RoomFixture.h"

namespace {

class RoomLookTest : public RoomPictureTest {
protected:
    bool UseRealLevels() const override { return true; }


    // Builds the room and returns the mean brightness (0 to 255) of the picture and of its middle.
    std::pair<double, double> Shoot(int room) {
        Vector2Int place = room > 100 ? Vector2Int(room == 104 ? 9 : 0, room == 104 ? 8 : room - 93)
                                      : Vector2Int((room - 1) % 12, 7 - (room - 1) / 12);
        Engine::Reset();
        EnterRoom(place);
        EXPECT_NE(BuildGameScene(), nullptr);
        Engine::RunFrames(3);
        if (const char* dir = std::getenv("GEARKEEP_SCREENSHOT_DIR"))
            Display::Screenshot(std::string(dir) + "/room-" + std::to_string(room) + ".png");
        auto pixels = Display::ReadPixels();
        Vector2Int size = Display::ViewSize();
        double all = 0, middle = 0;
        int middleCount = 0;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const uint8_t* p = &pixels[static_cast<size_t>((y * size.x + x) * 4)];
                double v = (p[0] + p[1] + p[2]) / 3.0;
                all += v;
                // Left of the middle: the player stands in the middle of a room entered without a door.
                if (std::abs(x - size.x * 3 / 8) < size.x / 12 && std::abs(y - size.y / 2) < size.y / 10) {
                    middle += v;
                    ++middleCount;
                }
            }
        return {all / (size.x * size.y), middle / middleCount};
    }
};

}  // namespace

TEST_F(RoomLookTest, EveryThemeAndSizeShowsItsFloorAndDarkRoomsAreDark) {
    // Themes none, storehouse, hall, garden, shooting range, final dungeon; tall, wide A, wide B.
    for (int room : {9, 88, 6, 13, 68, 12, 58, 2, 35}) {
        SCOPED_TRACE(room);
        auto [all, middle] = Shoot(room);
        // The shooting range's floor is dark grey and the final dungeon's near-black by design; every
        // other theme's floor is light.
        EXPECT_GT(middle, room == 68 ? 70 : room == 12 ? 30 : 90) << "the floor fills the middle of the view";
        EXPECT_GT(all, 50);
    }
    auto lit = Shoot(9);
    auto dark = Shoot(41);
    EXPECT_LT(dark.first, lit.first * 0.4) << "room 41 stays dark until its power is on";
}

namespace {

// The room kit's own pieces on one tiled floor: hole-aware tiles, floor pieces, puzzle pieces, blocks,
// stairs and a hatch, with a locked door of each kind.
using KitLookTest = RoomPictureTest;

}  // namespace

TEST_F(KitLookTest, KitPiecesAndLocksReadFromTheGameCamera) {
    LevelText level;
    level.hide = true;
    for (int x = 0; x < 11; ++x) level.Cell(x, 0, 94 + (x < 9 ? x : x == 9 ? 19 : 20));  // FloorCube1..9, 10, 11 along the front
    for (int x = 0; x < 10; ++x) level.Cell(x, 6, 103 + x);                              // the puzzle pieces along the back
    level.Cell(1, 3, 8).Cell(2, 2, 8).Cell(3, 3, 5).Cell(2, 3, 14);  // holes round a turret's and a button's tile
    level.Cell(5, 2, 1).Cell(6, 2, 56).Cell(7, 2, 40).Cell(8, 2, 55, 90).Cell(9, 2, 54).Cell(5, 4, 41).Cell(7, 4, 11);
    level.doors =
        R"([{"direction":1,"status":3},{"direction":2,"status":5},{"direction":4,"status":4},{"direction":8,"status":6}])";
    WriteLevel(88, level.Json());
    EnterRoom({3, 0});
    ASSERT_NE(BuildGameScene(), nullptr);
    Engine::RunFrames(3);
    if (const char* dir = std::getenv("GEARKEEP_SCREENSHOT_DIR")) Display::Screenshot(std::string(dir) + "/room-kit.png");
    EXPECT_GT(RenderSystem::LastFrameStats().batchedObjects, 0) << "walls and static blocks are drawn in one batch";
}

namespace {
class EveryLevelTest : public RoomTest {
protected:
    bool UseRealLevels() const override { return true; }
};
}  // namespace

// Every shipped level builds with its doors, player and walls and without one error line: a level door
// where the size type has no door place, a broken template or a missing catalogue slot would show here.
TEST_F(EveryLevelTest, EveryShippedLevelBuildsCleanly) {
    auto catalogue = Assets::Load<LevelObjects>(LevelObjects::DefaultPath);
    ASSERT_NE(catalogue, nullptr);
    int rooms = 0;
    // The world's rooms, not the folder: a level the editor saved (new.json) is no room yet.
    for (int room : WorldValidator::RoomNumbers()) {
        SCOPED_TRACE(room);
        Vector2Int place = room > 100 ? Vector2Int(room == 104 ? 9 : 0, room == 104 ? 8 : room - 93)
                                      : Vector2Int((room - 1) % 12, 7 - (room - 1) / 12);
        Engine::Reset();
        EnterRoom(place);
        LogCapture log;
        LevelBuilderGame* builder = BuildGameScene();
        ASSERT_NE(builder, nullptr);
        EXPECT_TRUE(builder->SecondPassDone());
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines().back().text);
        EXPECT_NE(GameObject::Find("Player"), nullptr);
        ++rooms;
    }
    EXPECT_EQ(rooms, 96);
}
