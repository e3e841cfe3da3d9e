// The preloader of the main menu: the menu's first frame reads nothing for the room, and the room that
// follows is built without reading a single template file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Template.h"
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

}  // namespace
