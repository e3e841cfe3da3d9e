// The preloader: on the main menu, the menu's first frame reads nothing for the room, and the room that
// follows is built without reading a single template file; in the game scene, every room behind the
// built room's doors is built afterwards without reading one either.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Template.h"
#include "game/rooms/DoorController.h"
#include "game/rooms/RoomController.h"
#include "game/rooms/RoomPreloader.h"
#include "tests/game/rooms/RoomFixture.h"

namespace {

class RoomPreloaderTest : public RoomTest {
protected:
    bool UseRealLevels() const override { return true; }
    std::vector<std::string> reads;

    void SetUp() override {
        RoomTest::SetUp();
        Assets::RegisterLoader<Template>([this](const std::string& path) {
            reads.push_back(path);
            return Template::Load(path);
        });
    }
    void TearDown() override {
        Assets::RegisterLoader<Template>([](const std::string& path) { return Template::Load(path); });
        RoomTest::TearDown();
    }
};

TEST_F(RoomPreloaderTest, TheRoomAfterTheMenuReadsNoTemplate) {
    EnterRoom({3, 7});  // room 4, the largest level
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("MainMenuScene"));
    Engine::Step(1.0f / 60.0f);
    EXPECT_FALSE(Assets::IsCached<Template>("templates/actors/Player")) << "the menu's first frame waits for nothing of the room";
    auto* preloader = FindObjectOfType<RoomPreloader>();
    ASSERT_NE(preloader, nullptr);
    for (int frame = 0; frame < 120 && !preloader->done(); ++frame) Engine::Step(1.0f / 60.0f);
    ASSERT_TRUE(preloader->done());

    reads.clear();
    LevelBuilderGame* builder = BuildGameScene();
    ASSERT_TRUE(builder && builder->SecondPassDone());
    EXPECT_TRUE(reads.empty()) << reads.size() << " template files read while building the room, the first " << reads.front();
}

class RoomsBehindTheDoors : public RoomPreloaderTest, public ::testing::WithParamInterface<Vector2Int> {};

// Room 88: the robots of 89 and the chests of 87 are in none of its cells. Room 82: its up door leads to
// the marker below tall room 58, which is warmed as 58.
INSTANTIATE_TEST_SUITE_P(Rooms, RoomsBehindTheDoors, ::testing::Values(Vector2Int{3, 0}, Vector2Int{9, 1}));

TEST_P(RoomsBehindTheDoors, ReadNoTemplate) {
    EnterRoom(GetParam());
    ASSERT_TRUE(BuildGameScene());
    std::vector<Vector2Int> behind;
    for (const Ref<DoorController>& door : FindObjectOfType<RoomController>()->Doors)
        behind.push_back(GameData::OwnPlaceOf(door->DestinationRoomCoordinate));
    ASSERT_GE(behind.size(), 2u);
    const size_t readForTheRoom = reads.size();
    auto* preloader = FindObjectOfType<RoomPreloader>();
    ASSERT_NE(preloader, nullptr);
    for (int frame = 0; frame < 300 && !preloader->trimmed(); ++frame) Engine::Step(1.0f / 60.0f);
    ASSERT_TRUE(preloader->done() && preloader->trimmed());
    EXPECT_GT(reads.size(), readForTheRoom) << "the rooms behind the doors need templates the room itself does not";
    // The catalogue let go of its templates for the trim; what was warmed stayed within the budget.
    EXPECT_GT(Assets::Use().unheldAssets, 0u);
    EXPECT_LE(Assets::Use().unheldBytes, 4096u * 1024u);

    for (Vector2Int place : behind) {
        EnterRoom(place);
        reads.clear();
        LevelBuilderGame* builder = BuildGameScene();
        ASSERT_TRUE(builder && builder->SecondPassDone());
        EXPECT_TRUE(reads.empty()) << "room at (" << place.x << ", " << place.y << "): " << reads.size()
                                   << " template files read while building it, the first " << reads.front();
    }
}

}  // namespace
