// The HUD over the game scene, played through the scripted input the executable's --script reads.
#include "HudFixture.h"
#include "game/ui/DynamicFixedJoystick.h"

TEST_F(HudTest, ScriptedJoysticksAndKeysReachTheMoveJoystick) {
    LoadGameSceneWithHud();
    ui = hud->GetComponent<InterfaceController>();
    h->StepFrame();
    Joystick* move = ui->GetMoveJoystic();
    // The starting values are ones the checks would reject, so each must really be written.
    float held = 0, afterRelease = 1, byKey = 0;
    // The script releases the stick before RunScript returns, so the pull is caught by a listener
    // that keeps the largest x it saw.
    move->Dragged.AddListener([&](Vector2 v) { held = std::max(held, v.x); });

    ASSERT_TRUE(h->RunScript("joystick MoveJoystick hold right\nwait 10 frames\njoystick MoveJoystick release\nwait 1 frames\n"));
    afterRelease = move->Horizontal();
    ASSERT_TRUE(h->RunScript("hold a\nwait 2 frames\n"));
    byKey = move->Horizontal();
    ASSERT_TRUE(h->RunScript("release a\nwait 1 frames\n"));

    EXPECT_NEAR(held, 1, 1e-3f);
    EXPECT_EQ(afterRelease, 0);
    EXPECT_NEAR(byKey, -1, 1e-3f);
    EXPECT_EQ(move->Horizontal(), 0);
    EXPECT_EQ(GameData::GetData(DataKey::TutorialMoveAnimationCompleted), 1);
}

TEST_F(HudTest, ATouchInTheVeryFirstFrameEndsTheMoveHintAndKeepsTheBaseHome) {
    LoadGameSceneWithHud();
    ui = hud->GetComponent<InterfaceController>();
    auto* move = dynamic_cast<DynamicFixedJoystick*>(ui->GetMoveJoystic());
    ASSERT_NE(move, nullptr);
    // The resting place is noted before the touch, to be compared after the release.
    Vector2 home = move->background->anchoredPosition;
    // Pointer events of a frame come before its first updates.
    Vector2 c = Centre("MoveJoystick/Background");
    // The touch is queued before any frame has run since the HUD appeared, and off centre by (-60,
    // 40), so a base that follows the finger has somewhere to return from.
    h->FingerDown(1, c + Vector2(-60, 40));
    h->StepFrame();
    EXPECT_EQ(GameData::GetData(DataKey::TutorialMoveAnimationCompleted), 1);
    EXPECT_FALSE(Active("Main/MoveJoystick/MoveHint"));
    h->FingerUp(1, c);
    h->StepFrame();
    EXPECT_NEAR(move->background->anchoredPosition.x, home.x, 1e-3f);
    EXPECT_NEAR(move->background->anchoredPosition.y, home.y, 1e-3f);
}
