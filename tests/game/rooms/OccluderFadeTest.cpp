// What stands between the camera and the player fades: in rooms entered from below, where the near wall
// and the door frame stand in front of the player, the player's pixels show in the picture.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/Render.h"
#include "game/combat/OccluderFader.h"
#include "tests/game/rooms/RoomFixture.h"

namespace {

class OccluderFadeTest : public RoomPictureTest {
protected:
    bool UseRealLevels() const override { return true; }

    static void ShowPlayer(GameObject* player, bool shown) {
        for (MeshRenderer* r : player->GetComponentsInChildren<MeshRenderer>(true)) r->SetEnabled(shown);
    }

    // Pixels around the player that change when its model is switched off: how much of it is seen.
    static int PlayerPixelsSeen(GameObject* player) {
        Camera* camera = Camera::main();
        Vector3 at = camera->WorldToScreenPoint(player->transform()->position() + Vector3(0, 0.5f, 0));
        Vector2Int size = Display::ViewSize();
        Engine::RunFrames(1);
        std::vector<uint8_t> with = Display::ReadPixels();
        ShowPlayer(player, false);
        Engine::RunFrames(1);
        std::vector<uint8_t> without = Display::ReadPixels();
        ShowPlayer(player, true);
        int seen = 0;
        for (int y = std::max(0, static_cast<int>(at.y) - 30); y < std::min(size.y, static_cast<int>(at.y) + 30); ++y)
            for (int x = std::max(0, static_cast<int>(at.x) - 30); x < std::min(size.x, static_cast<int>(at.x) + 30); ++x) {
                size_t i = static_cast<size_t>((y * size.x + x) * 4);
                int d = std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) + std::abs(with[i + 2] - without[i + 2]);
                if (d > 60) ++seen;
            }
        return seen;
    }
};

}  // namespace

TEST_F(OccluderFadeTest, ThePlayerEnteringFromBelowShowsThroughTheNearWallAndTheWallComesBack) {
    struct Case {
        int room;
        Vector2Int place;
    };
    for (Case c : {Case{78, {5, 1}}, Case{17, {4, 6}}, Case{58, {9, 3}}, Case{103, {0, 10}}, Case{88, {3, 0}}}) {
        SCOPED_TRACE(c.room);
        Engine::Reset();
        EnterRoom(c.place, {0, 1});
        ASSERT_NE(BuildGameScene(), nullptr);
        ASSERT_EQ(GameData::GetCurrentRoomNumber(), c.room);
        Engine::RunFrames(3);
        GameObject* player = GameObject::Find("Player");
        ASSERT_NE(player, nullptr);
        if (c.room == 88) player->transform()->SetPosition({0, 0, -3.2f});  // no door below: up to the wall
        Engine::RunFrames(2);
        auto* fader = FindObjectOfType<OccluderFader>();
        ASSERT_NE(fader, nullptr);
        EXPECT_GT(fader->FadedCount(), 0);
        if (const char* dir = std::getenv("GEARKEEP_SCREENSHOT_DIR"))
            Display::Screenshot(std::string(dir) + "/entered-from-below-" + std::to_string(c.room) + ".png");
        EXPECT_GT(PlayerPixelsSeen(player), 100);  // hidden: 0

        // In the middle of the room nothing hides the player: everything is back as it was.
        player->transform()->SetPosition({0, 0, 0});
        Engine::RunFrames(2);
        EXPECT_EQ(fader->FadedCount(), 0);
    }
}
