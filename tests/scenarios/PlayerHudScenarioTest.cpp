// The player in the real game scene under its HUD, driven by the scripted input the executable's
// --script reads: it subscribes to the HUD's joysticks, walks at full speed, aims and fires with the
// shot joystick, and shows the buttons of the weapons its record holds.
#include <gtest/gtest.h>

#include "engine/app/TestHarness.h"
#include "engine/localization/Localization.h"
#include "engine/ui/UI.h"
#include "game/combat/BulletController.h"
#include "game/combat/PlayerController.h"
#include "game/persistence/GameData.h"
#include "game/persistence/Inventory.h"
#include "game/ui/InterfaceController.h"

namespace {

TEST(PlayerHudScenario, TheHudJoysticksWalkAimAndShootThePlayer) {
    TestHarness h;
    ASSERT_TRUE(h.started());
    PlayerData record = GameData::GetDefaultPlayer();
    record.SwordType = 1;
    record.PistolType = 1;
    record.BombsType = 1;
    GameData::SavePlayer(record);
    Inventory::GetInstance().AddItem(LevelObjectType::Bomb, 1);
    ASSERT_TRUE(h.LoadScene("GameScene"));
    h.StepFrames(5);
    GameObject* go = GameObject::Find("Player");
    ASSERT_NE(go, nullptr);
    Ref<PlayerController> player(go->GetComponent<PlayerController>());
    auto* hud = FindObjectOfType<InterfaceController>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetShootJoystick()->Released.listenerCount() > 0, true);
    EXPECT_EQ(hud->GetBombJoystick()->Released.listenerCount() > 0, true);

    Vector3 start = go->transform()->position();
    ASSERT_TRUE(h.RunScript("joystick MoveJoystick hold 0.3 0\nwait 0.5 seconds\njoystick MoveJoystick release\nwait 1 frames\n"));
    float walked = go->transform()->position().x - start.x;
    EXPECT_NEAR(walked, GameData::MovingSpeed * 0.5f, 0.25f);  // full speed however far the stick goes

    ASSERT_TRUE(h.RunScript("joystick ShootJoystick hold 0 1\nwait 3 frames\n"));
    EXPECT_TRUE(player->IsAiming());
    EXPECT_NEAR(player->Body()->forward().z, 1.0f, 1e-2f);
    ASSERT_TRUE(h.RunScript("joystick ShootJoystick release\nwait 2 frames\n"));
    EXPECT_FALSE(player->IsAiming());
    auto bullets = FindObjectsOfType<BulletController>();
    ASSERT_EQ(bullets.size(), 1u);
    EXPECT_EQ(bullets[0]->FriendlyTag, "Player");

    // The one bomb goes; the next release brings the small message instead.
    auto shown = [](const std::string& text) {
        for (Text* t : FindObjectsOfType<Text>())
            if (t->text == text) return true;
        return false;
    };
    ASSERT_TRUE(h.RunScript("joystick BombJoystick hold 1 0\nwait 2 frames\njoystick BombJoystick release\nwait 1.2 seconds\n"));
    EXPECT_EQ(Inventory::GetInstance().ItemCount(LevelObjectType::Bomb), 0);
    EXPECT_FALSE(shown(Localization::Get("OutOfBombs")));
    ASSERT_TRUE(h.RunScript("joystick BombJoystick hold 1 0\nwait 2 frames\njoystick BombJoystick release\nwait 2 frames\n"));
    EXPECT_FALSE(Localization::Get("OutOfBombs").empty());
    EXPECT_TRUE(shown(Localization::Get("OutOfBombs")));

    // The player goes with the room; the HUD's joysticks keep no handler of it.
    int listeners = hud->GetShootJoystick()->Released.listenerCount();
    Destroy(go);
    h.StepFrame();
    EXPECT_EQ(hud->GetShootJoystick()->Released.listenerCount(), listeners - 1);
}

}  // namespace
