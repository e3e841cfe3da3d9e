/*
 * Drives fingers and the mouse through the UI and checks which object receives each pointer event
 * and when a button counts as clicked. Tests build canvases and images, then act through Down,
 * MoveTo, Up and Tap, or pass raw Input calls to a single Frame. Spies on the images append to one
 * list held by the fixture, so a single comparison covers both the receiver and the order. Button
 * tests count clicks and read the pressed state or tint instead. The last test needs no pointer
 * and raises a MulticastEvent directly.
 */
#include "UITestSupport.h"

#include <string>
#include <vector>

namespace {
// Records the pointer events it receives as "name.Event#finger".
class PointerSpy : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler, public IDragHandler {
public:
    // The log is borrowed, so it must outlive the component.
    PointerSpy(std::vector<std::string>* log, std::string name) : _log(log), _name(std::move(name)) {}
    void OnPointerDown(const PointerEventData& e) override { Add("Down", e); }
    void OnPointerUp(const PointerEventData& e) override { Add("Up", e); }
    void OnPointerClick(const PointerEventData& e) override { Add("Click", e); }
    void OnDrag(const PointerEventData& e) override { Add("Drag", e); }

private:
    // A press by finger 3 on the spy called front is recorded as "front.Down#3".
    void Add(const char* what, const PointerEventData& e) { _log->push_back(_name + "." + what + "#" + std::to_string(e.pointerId)); }
    std::vector<std::string>* _log;
    std::string _name;
};
}  // namespace

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PointerTest : public UITest {
protected:
    std::vector<std::string> events;
    PointerSpy* Spy(Image* image, const char* name) { return image->gameObject()->AddComponent<PointerSpy>(&events, name); }
};

TEST_F(PointerTest, TopmostRaycastTargetWins) {
    GameObject* low = MakeCanvas("Low", 0);
    GameObject* high = MakeCanvas("High", 5);
    // Drawn order: High's canvas is on top even though Low's children are created later.
    Spy(MakeImage("UnderHigh", high, {0, 0}, {200, 200}), "high");
    Spy(MakeImage("Back", low, {300, 0}, {200, 200}), "back");
    Spy(MakeImage("Front", low, {350, 0}, {200, 200}), "front");  // later sibling: over Back
    Image* ghost = MakeImage("Ghost", low, {300, 0}, {400, 400});  // on top of both, but lets pointers through
    ghost->raycastTarget = false;
    Spy(MakeImage("Covered", low, {0, 0}, {100, 100}), "covered");

    // Along x, Back spans 200 to 400, Front 250 to 450 and Ghost 100 to 500. So 220 meets Back but
    // not Front, 380 meets both, and Ghost would take both taps if it were a raycast target.
    Tap(1, Screen(0, 0));             // Covered and UnderHigh overlap: the higher canvas wins
    Tap(2, Screen(220, 0));           // only Back
    Tap(3, Screen(380, 0));           // Back and Front: Front
    // A tap gives Down, Up and Click in that order, with no Drag because the finger stays in
    // place.
    EXPECT_THAT(events, ElementsAre("high.Down#1", "high.Up#1", "high.Click#1", "back.Down#2", "back.Up#2", "back.Click#2",
                                    "front.Down#3", "front.Up#3", "front.Click#3"));

    // An inactive or disabled graphic catches nothing; what is under it does.
    events.clear();
    high->SetActive(false);
    Tap(1, Screen(0, 0));
    EXPECT_THAT(events, ElementsAre("covered.Down#1", "covered.Up#1", "covered.Click#1"));
    events.clear();
    // Only the Image is disabled. The object and its spy stay active, yet the spy gets nothing,
    // since a pointer finds an object through its graphic.
    GameObject::Find("Front")->GetComponent<Image>()->SetEnabled(false);
    Tap(1, Screen(380, 0));
    EXPECT_THAT(events, ElementsAre("back.Down#1", "back.Up#1", "back.Click#1"));
}

TEST_F(PointerTest, EventsBubbleToTheNearestHandlerAbove) {
    GameObject* canvas = MakeCanvas();
    Image* panel = MakeImage("Panel", canvas, {0, 0}, {400, 400});
    Spy(panel, "panel");
    Image* label = MakeImage("Label", panel->gameObject(), {0, 0}, {100, 40});  // no handler of its own
    // The point lies on Label, which is drawn over its parent. The event then climbs to Panel, the
    // first object upwards with a handler.
    Tap(0, Screen(0, 0));
    EXPECT_THAT(events, ElementsAre("panel.Down#0", "panel.Up#0", "panel.Click#0"));
    (void)label;
}

TEST_F(PointerTest, ButtonClicksOnlyWhenDownAndUpOnIt) {
    GameObject* canvas = MakeCanvas();
    Image* image = MakeImage("Ok", canvas, {0, 0}, {200, 100});
    // The second button makes the sliding cases stricter: a press begun on one button must not
    // become a click on the other.
    Image* other = MakeImage("Other", canvas, {400, 0}, {200, 100});
    other->gameObject()->AddComponent<Button>();
    auto* button = image->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    struct Case {
        const char* what;
        Vector2 down, up;
        bool interactable;
        int clicks;
    };
    // Ok reaches 100 units sideways and 50 up or down from the centre, so (50, 20) is still on it
    // while (0, 300) and (400, 0) are not.
    for (Case c : {Case{"down and up on it", Screen(0, 0), Screen(50, 20), true, 1},
                   Case{"slid off before up", Screen(0, 0), Screen(0, 300), true, 0},
                   Case{"slid onto another button", Screen(0, 0), Screen(400, 0), true, 0},
                   Case{"down elsewhere, up on it", Screen(400, 0), Screen(0, 0), true, 0},
                   Case{"not interactable", Screen(0, 0), Screen(0, 0), false, 0}}) {
        clicks = 0;
        button->SetInteractable(c.interactable);
        Down(4, c.down);
        MoveTo(4, c.up);
        Up(4, c.up);
        EXPECT_EQ(clicks, c.clicks) << c.what;
        // The same button and finger serve every case, so a press left over here would spoil the
        // next one.
        EXPECT_FALSE(button->isPressed()) << c.what;
    }
}

TEST_F(PointerTest, ButtonTintsItsGraphicWhileHeld) {
    GameObject* canvas = MakeCanvas();
    Image* image = MakeImage("Ok", canvas, {0, 0}, {200, 100});
    image->color = Color(1, 0.5f, 0, 1);
    auto* button = image->gameObject()->AddComponent<Button>();
    button->colors.pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
    Down(0, Screen(0, 0));
    EXPECT_TRUE(button->isPressed());
    // The tint multiplies the image's own colour channel by channel: (1, 0.5, 0) times 0.5 gives
    // (0.5, 0.25, 0). The colour field itself is not overwritten, so release brings the old look
    // back.
    EXPECT_EQ(image->DrawColor(), Color(0.5f, 0.25f, 0, 1));
    Up(0, Screen(0, 0));
    EXPECT_EQ(image->DrawColor(), Color(1, 0.5f, 0, 1));
    button->SetInteractable(false);
    // The image's own alpha is 1, so the product is just the disabled alpha.
    EXPECT_EQ(image->DrawColor().a, button->colors.disabledColor.a);
}

TEST_F(PointerTest, MouseIsPointerZeroAndATapWithinOneFrameClicks) {
    GameObject* canvas = MakeCanvas();
    auto* button = MakeImage("Ok", canvas, {0, 0}, {200, 100})->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    Frame([] { Input::MouseButtonDown(0, Screen(10, 10)); });
    EXPECT_TRUE(button->isPressed());
    EXPECT_TRUE(EventSystem::IsPointerOverUI(0));
    Frame([] { Input::MouseButtonUp(0, Screen(10, 10)); });
    EXPECT_EQ(clicks, 1);

    // Finger down and up between two frames: the engine only sees the end, and still clicks.
    Frame([] {
        Input::FingerDown(3, Screen(0, 0));
        Input::FingerUp(3, Screen(0, 0));
    });
    // The count runs on from the mouse click above: one from the mouse, one from the finger.
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(button->isPressed());
}

TEST_F(PointerTest, PressedObjectGetsTheUpEvenWhenDestroyedOrGone) {
    GameObject* canvas = MakeCanvas();
    Image* a = MakeImage("A", canvas, {0, 0}, {200, 200});
    Spy(a, "a");
    Down(0, Screen(0, 0));
    MoveTo(0, Screen(500, 0));  // off the object: drag still goes to it
    Up(0, Screen(500, 0));
    // No Click follows, because the finger went up at 500, far beyond the edge at 100.
    EXPECT_THAT(events, ElementsAre("a.Down#0", "a.Drag#0", "a.Up#0"));

    // Destroyed while held: later events of that finger go nowhere and nothing breaks.
    events.clear();
    Down(0, Screen(0, 0));
    Destroy(a->gameObject());
    Frame();
    MoveTo(0, Screen(10, 0));
    Up(0, Screen(10, 0));
    EXPECT_THAT(events, ElementsAre("a.Down#0"));

    // Input forgotten while a finger was down (a reset): the held object is released.
    events.clear();
    // B takes the place where A stood, so the same screen point now hits B.
    Spy(MakeImage("B", canvas, {0, 0}, {200, 200}), "b");
    Down(1, Screen(0, 0));
    Input::Reset();
    Frame();
    // The release comes as an Up without a Click, although the finger never left B.
    EXPECT_THAT(events, ElementsAre("b.Down#1", "b.Up#1"));
    Frame();
    // A second frame adds nothing: the forgotten finger is released once, not on every frame.
    EXPECT_THAT(events, ElementsAre("b.Down#1", "b.Up#1"));
}

TEST_F(PointerTest, EventListenerCanRemoveItselfWhileRaised) {
    MulticastEvent<> event;
    int a = 0, b = 0;
    MulticastEvent<>::ListenerId idA = 0;
    // The id is known only after AddListener returns, so the listener captures the variable by
    // reference and reads it when raised.
    idA = event.AddListener([&] {
        ++a;
        event.RemoveListener(idA);
    });
    event.AddListener([&] { ++b; });
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(a, 1);
    // The second listener must run in the first Invoke too, although the one before it has just
    // been removed. Skipping it there would leave b at 1.
    EXPECT_EQ(b, 2);
    EXPECT_EQ(event.listenerCount(), 1);
}
