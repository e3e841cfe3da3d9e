// UI objects written as template data, as the game's HUD and menus are.
#include "UITestSupport.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Template.h"

namespace {
// Holds a small HUD as JSON, with a joystick, a button and a slider bar, and runs it from text to
// working controls in one test. The text is parsed to a template, instantiated and stepped once;
// then fingers are fed in and the widgets' values and rects are read back. Widgets refer to their
// parts by paths that start at a child of the root, such as MoveStick/Background, so those names
// must stay in step with the tree.
constexpr const char* kControls = R"({
  "name": "Controls",
  "components": [{"type": "Canvas", "sortingOrder": 3}, {"type": "RectTransform"}],
  "children": [
    {"name": "MoveStick", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [300, 300], "sizeDelta": [400, 400]},
       {"type": "Image", "color": [0, 0, 0, 0]},
       {"type": "Joystick", "deadZone": 0.1, "axisOptions": 0, "background": "MoveStick/Background", "handle": "MoveStick/Background/Handle"}],
     "children": [{"name": "Background", "components": [
         {"type": "RectTransform", "sizeDelta": [200, 200]}, {"type": "Image", "sprite": "builtin/Ring", "raycastTarget": false}],
       "children": [{"name": "Handle", "components": [
         {"type": "RectTransform", "sizeDelta": [90, 90]}, {"type": "Image", "sprite": "builtin/Circle", "color": "#ffbf00ff"}]}]}]},
    {"name": "UseButton", "components": [
       {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "anchoredPosition": [-40, 40], "sizeDelta": [240, 120]},
       {"type": "Image", "sprite": "sprites/ui/Panel", "color": "#202020cc"},
       {"type": "Button", "colors": {"pressedColor": [0.5, 0.5, 0.5, 1]}}],
     "children": [{"name": "Label", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "Text", "text": "Открыть", "fontSize": 40, "alignment": 4, "raycastTarget": false}]}]},
    {"name": "Health", "components": [
       {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [40, -40], "sizeDelta": [500, 40]},
       {"type": "Slider", "fillRect": "Health/Fill", "value": 0.5, "interactable": false}],
     "children": [{"name": "Fill", "components": [{"type": "RectTransform", "sizeDelta": [0, 0]}, {"type": "Image", "color": "#ff3030ff"}]}]}
  ]
})";
}  // namespace

TEST_F(UITest, ControlsCanvasFromTemplateDataWorksEndToEnd) {
    auto tmpl = Template::Parse(kControls, "templates/Controls.json");
    ASSERT_TRUE(tmpl);
    // Instantiate gets a bare pointer; tmpl keeps ownership and lives to the end of the test.
    GameObject* controls = Instantiate(tmpl.get());
    ASSERT_TRUE(controls);
    Frame();

    auto* stick = controls->transform()->Find("MoveStick")->gameObject()->GetComponent<Joystick>();
    ASSERT_TRUE(stick);
    // The data holds only path strings for these two, so non-null means the paths were resolved to
    // objects.
    ASSERT_TRUE(stick->background);
    ASSERT_TRUE(stick->handle);
    EXPECT_FLOAT_EQ(stick->deadZone, 0.1f);

    // The scripted input finds the controls by name, as the harness does.
    auto centre = UIQuery::FindScreenCenter("MoveStick/Background");
    ASSERT_TRUE(centre);
    // MoveStick is centred 300 points from the left and bottom edges, and Background, with no
    // anchors of its own, sits at its centre.
    EXPECT_NEAR(centre->x, 300, 1e-3f);
    Down(0, *centre + Vector2(0, 60));
    // Background is 200 wide, so its radius is 100 and a press 60 above the centre reads 0.6. The
    // dead zone of 0.1 does not rescale it, which would give about 0.56.
    EXPECT_NEAR(stick->Vertical(), 0.6f, 1e-4f);
    EXPECT_NEAR(stick->handle->anchoredPosition.y, 60, 1e-3f);

    auto* use = controls->transform()->Find("UseButton")->gameObject()->GetComponent<Button>();
    int clicks = 0;
    use->onClick.AddListener([&] { ++clicks; });
    auto button = UIQuery::FindScreenRect("UseButton");
    ASSERT_TRUE(button);
    // Anchor and pivot are both at the right edge, so the -40 offset places the button's right
    // side at 1880.
    EXPECT_NEAR(button->max().x, 1920 - 40, 1e-3f);
    // Finger 0 is never lifted, so the tap must not release the stick. Label stretches over the
    // whole button, and its raycastTarget is false so that the press reaches the button beneath.
    Tap(1, button->center());  // a second finger while the first holds the joystick
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(stick->isHeld());

    auto* fill = controls->transform()->Find("Health/Fill")->gameObject()->GetComponent<RectTransform>();
    // Fill is written with zero size; the slider gives it its width, half of the 500-point bar at
    // value 0.5.
    EXPECT_NEAR(fill->GetScreenRect().width, 250, 1e-3f);

    // Text and enumerations come through as written.
    auto* label = controls->transform()->Find("UseButton/Label")->gameObject()->GetComponent<Text>();
    EXPECT_EQ(label->text, "Открыть");
    // The data writes the alignment as the number 4, so reordering TextAnchor would change what
    // existing templates mean.
    EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
}
