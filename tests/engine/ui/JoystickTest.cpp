#include "UITestSupport.h"

#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace {
// A variant that moves its base under the finger and lets it trail a finger that goes too far, the
// way the game's own variant does; it also records what the input step is given.
class FollowingJoystick : public Joystick {
public:
    float moveThreshold = 1;
    Vector2 home{0, 0};
    struct StepArgs {
        float magnitude;
        Vector2 normalised, radius;
    };
    std::vector<StepArgs> steps;

    void Start() override {
        home = Base()->anchoredPosition;
        Joystick::Start();
    }
    void OnPointerDown(const PointerEventData& e) override {
        Base()->anchoredPosition = Base()->ScreenPointToAnchoredPosition(e.position);
        Joystick::OnPointerDown(e);
    }
    void OnPointerUp(const PointerEventData& e) override {
        Base()->anchoredPosition = home;
        Joystick::OnPointerUp(e);
    }

protected:
    void HandleInput(float magnitude, Vector2 normalised, Vector2 radius) override {
        steps.push_back({magnitude, normalised, radius});
        if (magnitude > moveThreshold) Base()->anchoredPosition += radius * normalised * (magnitude - moveThreshold);
        Joystick::HandleInput(magnitude, normalised, radius);
    }
};

void ExpectVec(Vector2 actual, Vector2 expected, const std::string& what = {}) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}
}  // namespace

class JoystickTest : public UITest {
protected:
    GameObject* canvas = nullptr;
    void SetUp() override {
        UITest::SetUp();
        canvas = MakeCanvas("Controls");
    }
    // A touch area of 400 × 400 with a base of radius 100 in its middle and a handle inside the base.
    template <class J = Joystick>
    J* MakeJoystick(const char* name, Vector2 position) {
        Image* area = MakeImage(name, canvas, position, {400, 400});
        area->color = Color::Clear();
        Image* base = MakeImage("Background", area->gameObject(), {0, 0}, {200, 200});
        base->SetSprite(Sprite::Builtin("Circle"));
        Image* handle = MakeImage("Handle", base->gameObject(), {0, 0}, {80, 80});
        auto* j = area->gameObject()->AddComponent<J>();
        j->background = Ref<RectTransform>(base->rectTransform());
        j->handle = Ref<RectTransform>(handle->rectTransform());
        return j;
    }
};

TEST_F(JoystickTest, TwoFingersHoldTwoJoysticksAtOnce) {
    Joystick* move = MakeJoystick("Move", {-600, -300});
    Joystick* shoot = MakeJoystick("Shoot", {600, -300});
    Frame();  // Start

    Down(1, Screen(-600 + 50, -300));
    Down(2, Screen(600, -300 - 200));
    ExpectVec(move->Direction(), {0.5f, 0});
    ExpectVec(shoot->Direction(), {0, -1});  // cut to length 1

    // Each finger steers only its own joystick.
    MoveTo(1, Screen(-600 - 30, -300 + 40));
    ExpectVec(move->Direction(), {-0.3f, 0.4f});
    ExpectVec(shoot->Direction(), {0, -1});
    Frame([] {
        Input::FingerMove(1, Screen(-600 + 100, -300));
        Input::FingerMove(2, Screen(600 - 60, -300));
    });
    EXPECT_NEAR(move->Horizontal(), 1, 1e-4f);
    EXPECT_NEAR(shoot->Horizontal(), -0.6f, 1e-4f);
    EXPECT_NEAR(shoot->Vertical(), 0, 1e-4f);

    Up(2, Screen(600 - 60, -300));
    ExpectVec(shoot->Direction(), {0, 0});
    EXPECT_FALSE(shoot->isHeld());
    ExpectVec(move->Direction(), {1, 0});
    EXPECT_TRUE(move->isHeld());
    Up(1, Screen(-600 + 100, -300));
    ExpectVec(move->Direction(), {0, 0});
}

TEST_F(JoystickTest, DeadZoneAxisOptionsAndHandleRange) {
    Joystick* j = MakeJoystick("Stick", {0, 0});
    Frame();
    struct Case {
        float deadZone;
        AxisOptions axis;
        Vector2 offset;  // canvas units from the base's centre
        Vector2 input;
    };
    const Case cases[] = {
        {0.2f, AxisOptions::Both, {10, 10}, {0, 0}},           // inside the dead zone
        {0.5f, AxisOptions::Both, {50, 0}, {0, 0}},            // exactly at it still counts as inside
        {0.2f, AxisOptions::Both, {30, 0}, {0.3f, 0}},         // just past it: the raw value, not rescaled
        {0, AxisOptions::Both, {120, 160}, {0.6f, 0.8f}},      // beyond the rim: direction kept, length 1
        {0, AxisOptions::Horizontal, {50, 80}, {0.5f, 0}},
        {0, AxisOptions::Vertical, {50, 80}, {0, 0.8f}},
        {0.5f, AxisOptions::Horizontal, {30, 90}, {0, 0}},     // the dropped axis does not lift it over the dead zone
    };
    for (const Case& c : cases) {
        j->deadZone = c.deadZone;
        j->axisOptions = c.axis;
        Down(0, Screen(0, 0) + c.offset);
        std::string what = "offset " + std::to_string(c.offset.x) + "," + std::to_string(c.offset.y);
        ExpectVec(j->Direction(), c.input, what);
        ExpectVec(j->handle->anchoredPosition, c.input * 100.0f, what);
        Up(0, Screen(0, 0) + c.offset);
        ExpectVec(j->handle->anchoredPosition, {0, 0}, what);
    }
    j->handleRange = 0.5f;
    j->deadZone = 0;
    j->axisOptions = AxisOptions::Both;
    Down(0, Screen(0, 200));
    ExpectVec(j->handle->anchoredPosition, {0, 50});
}

TEST_F(JoystickTest, NotificationsInOrderWithTheirInput) {
    Joystick* j = MakeJoystick("Stick", {0, 0});
    std::vector<std::string> log;
    j->Dragged.AddListener([&](Vector2 v) { log.push_back("drag " + std::to_string(int(std::lround(v.x * 100)))); });
    j->Pressed.AddListener([&] { log.push_back("press " + std::to_string(int(std::lround(j->Horizontal() * 100)))); });
    j->Released.AddListener([&] { log.push_back("release " + std::to_string(int(std::lround(j->Horizontal() * 100)))); });
    Frame();

    Down(0, Screen(40, 0));
    MoveTo(0, Screen(70, 0));
    Frame();  // a finger that does not move raises nothing
    Up(0, Screen(70, 0));
    EXPECT_THAT(log, ElementsAre("drag 40", "press 40", "drag 70", "release 0"));
}

TEST_F(JoystickTest, SecondFingerAndDisablingDoNotDisturbTheHolder) {
    Joystick* j = MakeJoystick("Stick", {0, 0});
    int releases = 0;
    j->Released.AddListener([&] { ++releases; });
    Frame();
    Down(0, Screen(50, 0));
    Down(1, Screen(-80, 0));  // ignored while finger 0 holds it
    ExpectVec(j->Direction(), {0.5f, 0});
    MoveTo(1, Screen(-90, 0));
    Up(1, Screen(-90, 0));
    ExpectVec(j->Direction(), {0.5f, 0});
    EXPECT_EQ(releases, 0);
    EXPECT_TRUE(j->isHeld());

    // Hidden while held (a menu opens): no stale input keeps steering.
    j->gameObject()->SetActive(false);
    ExpectVec(j->Direction(), {0, 0});
    EXPECT_FALSE(j->isHeld());
    j->gameObject()->SetActive(true);
    Up(0, Screen(50, 0));
    EXPECT_EQ(releases, 0);
}

TEST_F(JoystickTest, VariantReplacesTheInputStep) {
    auto* j = MakeJoystick<FollowingJoystick>("Stick", {0, 0});
    std::vector<std::string> log;
    j->Dragged.AddListener([&](Vector2 v) { log.push_back("drag " + std::to_string(int(std::lround(glm::length(v) * 100)))); });
    j->Pressed.AddListener([&] { log.push_back("press"); });
    Frame();

    // The base jumps under the finger, so the first input is zero.
    Down(0, Screen(120, 50));
    EXPECT_THAT(log, ElementsAre("drag 0", "press"));
    ExpectVec(j->background->GetScreenRect().center(), Screen(120, 50));

    // 2.5 radii away: the step sees the raw input, the base trails the finger by the excess.
    MoveTo(0, Screen(120 + 250, 50));
    ASSERT_EQ(j->steps.size(), 2u);
    EXPECT_NEAR(j->steps[1].magnitude, 2.5f, 1e-4f);
    ExpectVec(j->steps[1].normalised, {1, 0});
    ExpectVec(j->steps[1].radius, {100, 100});
    ExpectVec(j->background->GetScreenRect().center(), Screen(120 + 150, 50));
    ExpectVec(j->Direction(), {1, 0});

    Up(0, Screen(370, 50));
    ExpectVec(j->background->anchoredPosition, {0, 0});
    ExpectVec(j->Direction(), {0, 0});
}
