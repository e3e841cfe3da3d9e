// The player in a real room, as the game camera shows it, with both weapons out and the aim showing.
// With GEARKEEP_SCREENSHOT_DIR set, the picture is also written there as player-weapons.png.
#include <gtest/gtest.h>

#include <cstdlib>

#include "PlayerFixture.h"
#include "engine/render/Render.h"
#include "tests/game/rooms/RoomFixture.h"

namespace {

class PlayerLookTest : public RoomPictureTest {
protected:
    bool UseRealLevels() const override { return true; }
};

// How many pixels of the two pictures differ clearly.
int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 30) ++n;
    return n;
}

TEST_F(PlayerLookTest, WeaponsAndTheAimShowOnThePlayer) {
    PlayerData record = GameData::GetDefaultPlayer();
    record.SwordType = 3;
    record.PistolType = 2;
    record.WeaponColor = 1;
    GameData::SavePlayer(record);
    EnterRoom({8, 7});  // room 9, lit, the player in the middle
    ASSERT_NE(BuildGameScene(), nullptr);
    auto* player = GameObject::Find("Player")->GetComponent<PlayerController>();
    ASSERT_NE(player, nullptr);
    auto* stick = GameObject::Create("Stick")->AddComponent<TestStick>();
    player->SubscribeJoysticks(nullptr, stick, nullptr);
    Engine::RunFrames(3);
    auto plain = Display::ReadPixels();

    stick->Hold({0.6f, -0.8f});
    Engine::RunFrames(3);
    if (const char* dir = std::getenv("GEARKEEP_SCREENSHOT_DIR")) Display::Screenshot(std::string(dir) + "/player-weapons.png");
    auto aiming = Display::ReadPixels();
    EXPECT_TRUE(player->transform()->Find("Body/Model/Sword/Sword3")->gameObject()->activeInHierarchy());
    EXPECT_TRUE(player->transform()->Find("Body/Model/Pistol/Pistol2")->gameObject()->activeInHierarchy());
    // The body turned and the aim line lies on the floor: a visible part of the picture changed.
    EXPECT_GT(Differing(plain, aiming), 200);
    // Close up, for the eye: the third sword and the second pistol in the hands.
    if (const char* dir = std::getenv("GEARKEEP_SCREENSHOT_DIR")) {
        GameObject* camera = GameObject::Find("Main Camera");
        camera->GetComponent<CameraFollowTo>()->SetEnabled(false);
        Vector3 at = player->transform()->position();
        camera->transform()->SetPosition(at + Vector3(1.2f, 1.6f, -1.6f));
        camera->transform()->LookAt(at + Vector3(0, 0.4f, 0));
        Engine::RunFrames(2);
        Display::Screenshot(std::string(dir) + "/player-weapons-close.png");
    }
    stick->Release();
}

}  // namespace
