/*
 * Checks small HUD parts without building the whole HUD, so the fixture's hud, ui and messages
 * stay null throughout. The controls canvas comes from a scene registered on the spot and the
 * magazine from inline JSON. The registry check is a plain TEST and starts no application of its
 * own.
 */
#include "HudFixture.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Template.h"
#include "game/ui/BulletsCounter.h"
#include "game/ui/ControlsCanvasController.h"

TEST_F(HudTest, OnlyTheFirstControlsCanvasSurvivesSceneLoads) {
    // The builder runs at each load, so the second load creates a second canvas that has to give
    // way to the first.
    SceneManager::RegisterScene("HudTestRoom", [](Scene&) {
        GameObject* canvas = GameObject::Create("Controls");
        canvas->AddComponent<ControlsCanvasController>();
    });
    ASSERT_TRUE(h->LoadScene("HudTestRoom"));
    h->StepFrame();
    ControlsCanvasController* first = ControlsCanvasController::Instance.get();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(SceneManager::LoadScene("HudTestRoom"));
    h->StepFrames(2);
    EXPECT_EQ(ControlsCanvasController::Instance.get(), first);
    // An unchanged Instance alone would not show that the duplicate object is gone, so the living
    // ones are counted too.
    EXPECT_EQ(FindObjectsOfType<ControlsCanvasController>().size(), 1u);
}

TEST_F(HudTest, BulletsCounterShowsTheFirstIcons) {
    constexpr const char* kMagazine = R"({"name": "Magazine", "components": [{"type": "BulletsCounter",
        "_bullets": ["B0", "B1", "B2"]}], "children": [{"name": "B0"}, {"name": "B1"}, {"name": "B2"}]})";
    auto tmpl = Template::Parse(kMagazine, "templates/test/Magazine.json");
    ASSERT_TRUE(tmpl);
    GameObject* magazine = Instantiate(tmpl.get());
    auto* counter = magazine->GetComponent<BulletsCounter>();
    struct Case {
        int value;
        bool shown[3];
    } cases[] = {{0, {false, false, false}},
                 {-1, {false, false, false}},
                 {2, {true, true, false}},
                 {3, {true, true, true}},
                 {9, {true, true, true}}};
    // One counter takes all values in turn, so icons must switch on from an earlier empty state.
    // Out-of-range values stop at the ends: -1 shows none, 9 shows all three.
    for (auto& c : cases) {
        counter->SetValue(c.value);
        for (int i = 0; i < 3; ++i) {
            // Appended rather than "B" + ...: GCC 12 at -O3 reports a false -Wrestrict on the prepend.
            std::string icon = "B";
            icon += std::to_string(i);
            EXPECT_EQ(magazine->transform()->Find(icon)->gameObject()->activeSelf(), c.shown[i]) << c.value << " icon " << i;
        }
    }
}

TEST(HudRegistry, EveryHudComponentCanBeNamedInData) {
    for (const char* name : {"InterfaceController", "DynamicFixedJoystick", "ControlsCanvasController", "BulletsCounter",
                             "UIMessageSystem", "BigMessageUIController", "DesktopControls"})
        EXPECT_TRUE(ComponentRegistry::Has(name)) << name;
}
