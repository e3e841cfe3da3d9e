// Rooms as the game camera shows them, rendered headless from the real level files. Each picture must
// show a lit floor in the middle of the view; a dark room must be far darker than a lit one. With
// GEARKEEP_SCREENSHOT_DIR set, the pictures are also written there as room-<number>.png.
#include <gtest/gtest.h>

#include <algorithm>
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

struct Colour {
    double r = 0, g = 0, b = 0;
    double Brightness() const { return (r + g + b) / 3; }
};

// The mean colour of the pixels [left, right) × [top, bottom) of the picture, counted from the top left.
Colour MeanColour(const std::vector<uint8_t>& pixels, Vector2Int size, int left, int top, int right, int bottom) {
    Colour mean;
    int count = 0;
    for (int y = size.y - bottom; y < size.y - top; ++y)
        for (int x = left; x < right; ++x) {
            const uint8_t* p = &pixels[static_cast<size_t>((y * size.x + x) * 4)];
            mean.r += p[0];
            mean.g += p[1];
            mean.b += p[2];
            ++count;
        }
    if (count) mean = {mean.r / count, mean.g / count, mean.b / count};
    return mean;
}

}  // namespace

// The camera follows the player, so floor joints pass right under it: seen nearly straight down, a joint
// with nothing under it showed the pit as a black line down the floor (a wide room entered in its middle
// has one down its middle). Laid as one whole-room floor or, round holes, tile by tile, the floor is the
// theme's, joints included.
TEST_F(KitLookTest, AWideRoomShowsOneFloorInItsThemeWhicheverPiecesLayIt) {
    Colour floors[2];
    for (bool tiles : {false, true}) {
        SCOPED_TRACE(tiles ? "tiles" : "whole-room floor");
        Engine::Reset();
        LevelText level;
        level.width = 22;
        level.sizeType = 10;
        level.theme = 3;  // garden
        if (tiles)
            for (int x : {0, 1, 2, 19, 20, 21}) level.Cell(x, 6, 8);  // holes in the far corners
        WriteLevel(88, level.Json());
        EnterRoom({3, 0});
        ASSERT_NE(BuildGameScene(), nullptr);
        Engine::RunFrames(3);
        auto pixels = Display::ReadPixels();
        Vector2Int size = Display::ViewSize();
        // Below the player, who stands in the middle: the darkest pixel column of the joints either side
        // against the floor.
        const int top = size.y * 47 / 100, bottom = size.y * 56 / 100;
        floors[tiles] = MeanColour(pixels, size, size.x * 53 / 100, top, size.x * 60 / 100, bottom);
        double darkest = 255;
        for (int x = size.x * 40 / 100; x <= size.x * 60 / 100; ++x)
            darkest = std::min(darkest, MeanColour(pixels, size, x, top, x + 1, bottom).Brightness());
        EXPECT_GT(darkest, floors[tiles].Brightness() * 0.75) << "no dark seam down the middle";
        EXPECT_GT(floors[tiles].g, floors[tiles].r + 30) << "a grass-green floor";
        EXPECT_GT(floors[tiles].g, floors[tiles].b + 30) << "a grass-green floor";
    }
    EXPECT_NEAR(floors[1].Brightness(), floors[0].Brightness(), 12) << "tiles and whole-room plates in one colour";
    EXPECT_NEAR(floors[1].g, floors[0].g, 12);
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
