// The engine demo scene, played headless: bodies fall through the trigger, the joystick moves the
// puck, the button plays its sound, and the picture shows the floor and the boxes.
#include "engine/app/DemoComponents.h"
#include "engine/app/TestHarness.h"
#include "engine/render/Display.h"

#include <gtest/gtest.h>

TEST(EngineDemoTest, ScenePlaysAndShowsItsFloorAndBoxes) {
    TestHarness::Options options;
    options.display = true;
    TestHarness harness(options);
    ASSERT_TRUE(harness.started());
    ASSERT_TRUE(harness.LoadScene("EngineDemo"));
    harness.StepSeconds(3);

    auto* trigger = GameObject::Find("Trigger")->GetComponent<TriggerLogger>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_GE(trigger->enters(), 8);  // eight boxes and three balls fall through it
    EXPECT_GE(trigger->exits(), 8);
    EXPECT_TRUE(harness.log().Contains("Trigger \"Trigger\": exit Box"));
    EXPECT_LT(GameObject::Find("Box1")->transform()->position().y, 1.0f);  // landed on the floor

    Transform* puck = GameObject::Find("Puck")->transform();
    Vector3 before = puck->position();
    ASSERT_TRUE(harness.HoldJoystick("MoveStick", {1, 0}));
    harness.StepSeconds(0.5f);
    ASSERT_TRUE(harness.ReleaseJoystick("MoveStick"));
    EXPECT_GT(puck->position().x - before.x, 1.0f);  // 3 units/s to the right

    ASSERT_TRUE(harness.TapObject("SoundButton"));
    EXPECT_TRUE(GameObject::Find("SoundButton")->GetComponent<AudioSource>()->isPlaying());

    // The floor fills the lower middle of the picture and the boxes stand on it: a light floor with
    // darker, warm-coloured box pixels somewhere above the middle.
    harness.StepFrame();
    auto pixels = Display::ReadPixels();
    Vector2Int size = Display::ViewSize();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(size.x * size.y * 4));
    auto at = [&](int x, int y) { return &pixels[static_cast<size_t>((y * size.x + x) * 4)]; };
    const uint8_t* floor = at(size.x / 2, size.y / 5);
    EXPECT_GT(floor[0], 180);
    EXPECT_GT(floor[2], 180);
    int warm = 0;
    for (int y = size.y / 3; y < size.y * 3 / 4; y += 2)
        for (int x = size.x / 4; x < size.x * 3 / 4; x += 2) {
            const uint8_t* p = at(x, y);
            warm += p[0] > p[2] + 40;  // box wood is orange-brown, everything else grey or blue
        }
    EXPECT_GT(warm, 500);
}
