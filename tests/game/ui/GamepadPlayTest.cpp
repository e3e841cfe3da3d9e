// The game played on a game controller, fed through the engine's input as SDL feeds it: the left stick
// walks the player, the right stick holds the pistol and lets go to fire, the on-screen sticks give way
// and come back at a touch, and the pause panel works with the d-pad, A and B.
#include "HarnessFixture.h"

#include <functional>

#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "game/persistence/GameData.h"
#include "game/ui/DynamicFixedJoystick.h"
#include "game/ui/InterfaceController.h"
#include "game/ui/PauseMenuController.h"

namespace {

class GamepadPlayTest : public HarnessTest {
protected:
    void SetUp() override {
        HarnessTest::SetUp();
        if (HasFatalFailure()) return;
        PlayerData player = GameData::GetPlayer();
        player.PistolType = 1;
        GameData::SavePlayer(player);
        ASSERT_TRUE(h->LoadScene("GameScene"));
        h->StepFrames(2);
        Pad([] { Input::GamepadConnected(true); });
    }
    void TearDown() override {
        Input::GamepadConnected(false);
        HarnessTest::TearDown();
    }
    // Controller input lands inside the next frame, as the application's event pump puts it there.
    void Pad(std::function<void()> feed) {
        h->app().QueueInput(std::move(feed));
        h->StepFrame();
    }
    void Press(GamepadButton b) {
        Pad([b] { Input::GamepadButtonDown(b); });
        Pad([b] { Input::GamepadButtonUp(b); });
    }
};

TEST_F(GamepadPlayTest, TheSticksWalkAimAndFireAndTheScreenSticksGiveWay) {
    GameObject* player = GameObject::Find("Player");
    ASSERT_NE(player, nullptr);
    PauseMenuController* pause = PauseMenuController::Current();
    ASSERT_NE(pause, nullptr);
    const float x0 = player->transform()->position().x;

    Pad([] { Input::GamepadAxisMotion(GamepadAxis::LeftX, 1.0f); });
    h->StepSeconds(0.5f);
    EXPECT_GT(player->transform()->position().x, x0 + 0.8f) << "half a second of full right at 3.5 units/s";
    EXPECT_TRUE(pause->sticksHidden());
    Pad([] { Input::GamepadAxisMotion(GamepadAxis::LeftX, 0.0f); });

    auto* hud = FindObjectOfType<InterfaceController>();
    auto* shoot = dynamic_cast<DynamicFixedJoystick*>(hud->GetShootJoystick());
    ASSERT_NE(shoot, nullptr);
    Pad([] { Input::GamepadAxisMotion(GamepadAxis::RightY, 1.0f); });
    EXPECT_TRUE(shoot->isKeyHeld()) << "the right stick holds the pistol's aim";
    Pad([] { Input::GamepadAxisMotion(GamepadAxis::RightY, 0.1f); });
    EXPECT_FALSE(shoot->isKeyHeld()) << "back in the middle it lets go, and the pistol fires";

    // A touch brings the screen's sticks back.
    h->Tap({640, 200});
    EXPECT_FALSE(pause->sticksHidden());
}

TEST_F(GamepadPlayTest, StartPausesAndTheDpadAndAPressThePanelsButtons) {
    PauseMenuController* pause = PauseMenuController::Current();
    Press(GamepadButton::Start);
    ASSERT_TRUE(pause->IsPaused());
    const int effectsOff = GameData::GetData(DataKey::SoundEffectsDisabled);
    Press(GamepadButton::DpadDown);  // the first press picks Resume, top left
    Press(GamepadButton::DpadDown);  // then the sound effects switch below it
    Press(GamepadButton::A);
    EXPECT_NE(GameData::GetData(DataKey::SoundEffectsDisabled), effectsOff) << "A pressed the switch under the cursor";
    EXPECT_TRUE(pause->IsPaused());
    Press(GamepadButton::B);
    EXPECT_FALSE(pause->IsPaused());
}

}  // namespace
