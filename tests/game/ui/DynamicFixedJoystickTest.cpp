/*
 * Drives the HUD's joysticks and buttons with simulated fingers, keys and mouse, and checks
 * direction, base position and events. Each test builds the HUD first, because the joysticks come
 * from it, then feeds input through the harness, steps a frame so that it takes effect, and reads
 * the result. Positions are compared with the base's place at home or at the touch, so the layout
 * itself is not fixed here. The later tests check that keys go the same way as fingers, and that a
 * popup holds them back.
 */
#include "HudFixture.h"
#include "engine/input/Input.h"
#include "game/ui/DesktopControls.h"
#include "game/ui/DynamicFixedJoystick.h"

namespace {
// Compares each axis within 0.001, as positions and directions are results of float arithmetic;
// the text tells which step of a long test failed.
void ExpectVec(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}
}  // namespace

TEST_F(HudTest, TheBaseJumpsUnderTheFingerTrailsAFarFingerAndGoesHome) {
    MakeHud();
    // The cast gives null if the HUD holds another kind of joystick, and the assert below then
    // stops the test before the pointer is used.
    auto* stick = dynamic_cast<DynamicFixedJoystick*>(ui->GetMoveJoystic());
    ASSERT_NE(stick, nullptr);
    RectTransform* base = stick->background.get();
    Vector2 home = base->anchoredPosition;
    ExpectVec(stick->startPosition(), home, "home");
    std::vector<std::string> events;
    // All three listeners write into one list, so the order between different events can be
    // checked: the drag to zero comes before the press.
    stick->Dragged.AddListener([&](Vector2 v) { events.push_back("drag " + std::to_string(v.x)); });
    stick->Pressed.AddListener([&] { events.push_back("press"); });
    stick->Released.AddListener([&] { events.push_back("release"); });

    // Touching off the base's centre moves the base there; the input at the touch is zero.
    Vector2 touch = Centre("MoveJoystick/Background") + Vector2(-100, 60);
    h->FingerDown(1, touch);
    h->StepFrame();
    ExpectVec(base->anchoredPosition, home + Vector2(-100, 60), "base under the finger");
    ExpectVec(stick->Direction(), {0, 0}, "input at the touch");
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "drag 0.000000");
    EXPECT_EQ(events[1], "press");

    // Radius 150: a finger 2 radii to the right gives input 1 and drags the base 1 radius along.
    h->FingerMove(1, touch + Vector2(300, 0));
    h->StepFrame();
    ExpectVec(stick->Direction(), {1, 0}, "cut to length 1");
    // The finger is 300 from the base and the radius is 150, so the excess is 150 and the base
    // ends at -100 + 150 = 50 from home.
    ExpectVec(base->anchoredPosition, home + Vector2(-100 + 150, 60), "base trails by the excess");
    ExpectVec(stick->handle->anchoredPosition, {150, 0}, "handle at the rim");

    // Inside the dead zone (0.1) the input is zero.
    h->FingerMove(1, touch + Vector2(150 + 10, 0));
    // The base now stands 150 right of the touch, so the finger is only 10 from its centre: 10 /
    // 150 is about 0.07, below 0.1.
    h->StepFrame();
    ExpectVec(stick->Direction(), {0, 0}, "dead zone");

    h->FingerUp(1, touch);
    h->StepFrame();
    // Going home does not depend on where the finger was lifted.
    ExpectVec(base->anchoredPosition, home, "home again");
    ExpectVec(stick->Direction(), {0, 0}, "released");
    EXPECT_EQ(events.back(), "release");
}

// The first finger owns the stick until it is lifted; neither the touch nor the release of another
// may move the base or end the hold.
TEST_F(HudTest, ASecondFingerOnAHeldJoystickDoesNotMoveItsBase) {
    MakeHud();
    auto* stick = dynamic_cast<DynamicFixedJoystick*>(ui->GetMoveJoystic());
    RectTransform* base = stick->background.get();
    Vector2 c = Centre("MoveJoystick/Background");
    h->FingerDown(1, c);
    h->StepFrame();
    Vector2 held = base->anchoredPosition;
    h->FingerDown(2, c + Vector2(-120, -120));
    h->StepFrame();
    ExpectVec(base->anchoredPosition, held, "second finger");
    h->FingerUp(2, c + Vector2(-120, -120));
    h->StepFrame();
    ExpectVec(base->anchoredPosition, held, "second finger lifted");
    EXPECT_TRUE(stick->isHeld());
    h->FingerUp(1, c);
    h->StepFrame();
}

TEST_F(HudTest, MoveThresholdIsKeptNonNegative) {
    MakeHud();
    auto* stick = dynamic_cast<DynamicFixedJoystick*>(ui->GetMoveJoystic());
    // The sign is dropped rather than the value cut to zero: -2 becomes 2.
    stick->SetMoveThreshold(-2);
    EXPECT_FLOAT_EQ(stick->MoveThreshold(), 2);
    // A threshold of 2 lets the finger go to the cut without dragging the base.
    Vector2 c = Centre("MoveJoystick/Background");
    h->FingerDown(1, c);
    h->StepFrame();
    Vector2 held = stick->background->anchoredPosition;
    h->FingerMove(1, c + Vector2(0, 270));
    h->StepFrame();
    // The finger is 270 / 150 = 1.8 radii away, below the threshold of 2, so the base stays while
    // the input is cut from 1.8 to 1.
    ExpectVec(stick->background->anchoredPosition, held, "within the threshold");
    ExpectVec(stick->Direction(), {0, 1}, "cut to length 1");
    h->FingerUp(1, c);
    h->StepFrame();
}

TEST_F(HudTest, KeysDriveTheMoveJoystickLikeAFinger) {
    MakeHud();
    Joystick* move = ui->GetMoveJoystic();
    int presses = 0, releases = 0;
    move->Pressed.AddListener([&] { ++presses; });
    move->Released.AddListener([&] { ++releases; });
    h->KeyDown("d");
    h->KeyDown("up");
    h->StepFrame();
    // Two keys at once would give (1, 1), of length 1.41; scaled to length 1 each axis is 0.7071.
    ExpectVec(move->Direction(), {0.7071f, 0.7071f}, "diagonal");
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(GameData::GetData(DataKey::TutorialMoveAnimationCompleted), 1) << "keys end the move hint too";
    h->KeyUp("up");
    h->StepFrame();
    ExpectVec(move->Direction(), {1, 0}, "right");
    // Letting go of one of two keys only turns the stick. Pressed comes with the first key and
    // Released with the last.
    EXPECT_EQ(presses, 1);
    h->KeyUp("d");
    h->StepFrame();
    ExpectVec(move->Direction(), {0, 0}, "released");
    EXPECT_EQ(releases, 1);
}

TEST_F(HudTest, PistolAndBombKeysAimAtTheMouseOnlyWhenTheJoystickIsShown) {
    MakeHud();
    Joystick* shoot = ui->GetShootJoystick();
    std::vector<Vector2> aims;
    int releases = 0;
    shoot->Dragged.AddListener([&](Vector2 v) { aims.push_back(v); });
    shoot->Released.AddListener([&] { ++releases; });

    // No pistol yet: the key does nothing.
    h->KeyDown("k");
    h->StepFrame();
    EXPECT_TRUE(aims.empty());
    h->KeyUp("k");
    h->StepFrame();

    // Shows the shoot joystick, without which the same key had no effect above.
    ui->SetRangeButtonActive(true, false);
    h->StepFrame();
    // Without a camera the player is taken to stand at the screen's centre.
    h->app().QueueInput([] { Input::MouseMove({960, 540 + 300}); });
    h->KeyDown("k");
    h->StepFrame();
    ASSERT_FALSE(aims.empty());
    // The mouse is 300 straight above the screen's centre (960, 540), so the direction is (0, 1).
    ExpectVec(aims.back(), {0, 1}, "aim up at the mouse");
    h->KeyUp("k");
    h->StepFrame();
    EXPECT_EQ(releases, 1);

    // Melee and use keys press the same buttons a finger would.
    auto* player = GameObject::Create("Player")->AddComponent<RecordingHudPlayer>();
    h->PressKey("j");
    // The player already exists here, so the zero is due to the hidden button and not to a missing
    // receiver.
    EXPECT_EQ(player->melee, 0) << "the melee button is hidden";
    ui->SetMeleeButtonActive(true, false);
    ui->SetJumpButtonActive(true, false);
    h->PressKey("j");
    h->PressKey("space");
    EXPECT_EQ(player->melee, 1);
    EXPECT_EQ(player->jumps, 1);
}

TEST_F(HudTest, WhileAPopupPausesTheGameOnlyTheClosingKeysWork) {
    MakeHud();
    auto* player = GameObject::Create("Player")->AddComponent<RecordingHudPlayer>();
    ui->SetMeleeButtonActive(true, false);
    ui->SetUseButtonActive(true, "Use");
    h->StepFrame();
    messages->ShowBigMessage("letter", "Developer", 1);
    h->PressKey("j");
    // Held down through the whole pause and let go only at the end, to show that the key is
    // ignored meanwhile but not forgotten.
    h->KeyDown("d");
    h->StepFrame();
    EXPECT_EQ(player->melee, 0);
    EXPECT_EQ(ui->GetMoveJoystic()->Direction(), Vector2(0, 0));
    h->PressKey("return");
    EXPECT_FALSE(Active("Messages/BigMessage"));
    // The closing key must also set time running again, or the held key would have no effect in
    // the next frame.
    EXPECT_EQ(Time::timeScale(), 1);
    h->StepFrame();
    EXPECT_NEAR(ui->GetMoveJoystic()->Horizontal(), 1, 1e-4f) << "play goes on with the key still held";
    h->KeyUp("d");

    messages->ShowMediumMessage("item");
    h->PressKey("e");
    EXPECT_FALSE(Active("Messages/MediumMessage"));
    EXPECT_EQ(Time::timeScale(), 1);
}
