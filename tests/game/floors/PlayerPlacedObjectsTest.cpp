// Objects the player puts on a free cell: the world point to grid place rule, the refusals, the stored
// record, and the record bringing the objects back when the room is built again.
#include <gtest/gtest.h>

#include "engine/json/Json.h"
#include "game/rooms/LevelBuilderPlayer.h"
#include "tests/game/rooms/RoomFixture.h"

namespace {

constexpr int kRoom88 = 88;  // the start room, at (3, 0)
const std::string kStoredKey = "level-player-data-88";

class PlayerPlacedObjectsTest : public RoomTest {
protected:
    // Room 88 as an 11 × 7 room with one low block at (2, 2); the game scene built into it.
    LevelBuilderPlayer* BuildRoom() {
        WriteLevel(kRoom88, LevelText().Cell(2, 2, static_cast<int>(LevelObjectType::LowBlock)).Json());
        EnterRoom({3, 0});
        auto* builder = dynamic_cast<LevelBuilderPlayer*>(BuildGameScene());
        EXPECT_NE(builder, nullptr) << "the game scene's builder is not a LevelBuilderPlayer";
        return builder;
    }

    static LevelCell Box(int rotation) { return LevelCell{LevelObjectType::Box, rotation}; }
};

TEST_F(PlayerPlacedObjectsTest, WorldPointsMapToGridPlacesAndOnlyFreePlacesTakeAnObject) {
    LevelBuilderPlayer* builder = BuildRoom();
    ASSERT_NE(builder, nullptr);
    ASSERT_EQ(builder->StartPosition, Vector2(-5, -3));

    struct Case {
        const char* what;
        Vector3 point;
        bool placed;
        Vector2Int place;
    };
    const Case cases[] = {
        {"5.8 and 0.9 round down", {0.3f, 0, -2.6f}, true, {5, 0}},
        {"0.1 rounds down onto the first column", {-5.4f, 0, 0}, true, {0, 3}},
        {"the last row's far half", {4.9f, 0, 3.45f}, true, {10, 6}},
        {"the same place again", {0.2f, 0, -2.9f}, false, {5, 0}},
        {"the low block's place", {-3, 0, -1}, false, {2, 2}},
        {"half a cell left of the first column", {-5.8f, 0, 0}, false, {}},
        {"half a cell below the first row", {0, 0, -3.6f}, false, {}},
        {"right of the last column", {5.6f, 0, 0}, false, {}},
        {"above the last row", {0, 0, 3.5f}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(builder->TryBuildCellOnWorldCoordinates(c.point, Box(90)), c.placed);
    }
    EXPECT_FALSE(builder->TryBuildCellOnWorldCoordinates({NAN, 0, 0}, Box(0)));

    GameObject* placed = builder->ObjectAt({5, 0});
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->name, "Box");
    EXPECT_NEAR(placed->transform()->position().x, 0, 1e-4);
    EXPECT_NEAR(placed->transform()->position().z, -3, 1e-4);
    EXPECT_NEAR(placed->transform()->eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(builder->CellAt({2, 2}).type, LevelObjectType::LowBlock) << "a refused placement changes nothing";

    // The whole grid is stored in the level file's order, the new cells at x × height + y.
    std::optional<LevelPlayerData> stored = GameData::LoadLevelPlayerData(kRoom88);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->cells.size(), 77u);
    for (Vector2Int p : {Vector2Int{5, 0}, Vector2Int{0, 3}, Vector2Int{10, 6}})
        EXPECT_EQ(stored->cells[static_cast<size_t>(p.x * 7 + p.y)], Box(90));
    EXPECT_EQ(stored->cells[2 * 7 + 2].type, LevelObjectType::LowBlock);
    int boxes = 0;
    for (const LevelCell& cell : stored->cells) boxes += cell.type == LevelObjectType::Box;
    EXPECT_EQ(boxes, 3);
}

TEST_F(PlayerPlacedObjectsTest, APlacedObjectIsThereAgainWhenTheRoomIsBuiltAgain) {
    LevelBuilderPlayer* builder = BuildRoom();
    ASSERT_NE(builder, nullptr);
    ASSERT_TRUE(builder->TryBuildCellOnWorldCoordinates({1, 0, 1}, Box(180)));  // place (6, 4)
    const std::string firstText = SettingsStore::GetString(kStoredKey);

    builder = dynamic_cast<LevelBuilderPlayer*>(BuildGameScene());
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(builder->CellAt({6, 4}), Box(180));
    GameObject* rebuilt = builder->ObjectAt({6, 4});
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NEAR(rebuilt->transform()->position().x, 1, 1e-4);
    EXPECT_NEAR(rebuilt->transform()->position().z, 1, 1e-4);
    EXPECT_FALSE(builder->TryBuildCellOnWorldCoordinates({1, 0, 1}, Box(0))) << "the rebuilt object still holds its place";

    // Stored again unchanged, the record reads back to the same cells: nothing drifts across visits.
    builder->SaveLevel();
    EXPECT_EQ(SettingsStore::GetString(kStoredKey), firstText);
    std::optional<LevelPlayerData> record = Json::Read<LevelPlayerData>(firstText);
    ASSERT_TRUE(record);
    EXPECT_EQ(Json::Write(*record), firstText);

    // Removing it empties the place, and the next build leaves it empty.
    builder->RemoveObject(rebuilt);
    EXPECT_EQ(builder->CellAt({6, 4}).type, LevelObjectType::None);
    builder = dynamic_cast<LevelBuilderPlayer*>(BuildGameScene());
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(builder->ObjectAt({6, 4}), nullptr);
    EXPECT_EQ(builder->CellAt({2, 2}).type, LevelObjectType::LowBlock);
}

TEST_F(PlayerPlacedObjectsTest, ADamagedStoredRecordIsLoggedKeptAsideAndTheLevelBuildsAlone) {
    struct Case {
        const char* what;
        std::string text;
        const char* logFragment;
    };
    // A record of a 2-cell grid, and one that is not a record at all.
    std::string tooShort = R"({"cells":[{"type":10,"rotation":0},{"type":10,"rotation":0}]})";
    const Case cases[] = {
        {"not JSON", "{\"cells\":[{\"type\":10,", "level-player-data-88"},
        {"another grid's size", tooShort, "hold 2 cells, the level has 77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsStore::DeleteKey(kStoredKey + ".broken");
        SettingsStore::SetString(kStoredKey, c.text);
        LogCapture log;
        LevelBuilderPlayer* builder = BuildRoom();
        ASSERT_NE(builder, nullptr);
        EXPECT_TRUE(log.ContainsError(c.logFragment));
        EXPECT_EQ(SettingsStore::GetString(kStoredKey + ".broken"), c.text);
        EXPECT_EQ(builder->CellAt({0, 0}).type, LevelObjectType::None);
        EXPECT_EQ(builder->CellAt({2, 2}).type, LevelObjectType::LowBlock);
        EXPECT_TRUE(builder->TryBuildCellOnWorldCoordinates({-5, 0, -3}, Box(0)));
    }
}

}  // namespace
