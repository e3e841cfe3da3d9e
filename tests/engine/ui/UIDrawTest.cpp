// The UI drawn over the 3D view in a headless display, read back from the view framebuffer.
#include "UITestSupport.h"
#include "engine/ui/UIBatch.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

class UIDrawTest : public UIDisplayTest {
protected:
    Color At(const std::vector<uint8_t>& px, float canvasX, float canvasY) const {
        // Half a screen point per canvas unit at 960 × 540.
        int x = int(kWidth / 2 + canvasX * 0.5f), y = int(kHeight / 2 + canvasY * 0.5f);
        const uint8_t* p = &px[(size_t(y) * kWidth + size_t(x)) * 4];
        return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1);
    }
};

TEST_F(UIDrawTest, CanvasDrawsPanelsShapesAndTextOverTheScene) {
    const Color sky(0.2f, 0.4f, 0.8f, 1);
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 5, -10});
    cam->AddComponent<Camera>()->backgroundColor = sky;

    GameObject* canvas = MakeCanvas("Hud");
    Image* panel = MakeImage("Panel", canvas, {0, 100}, {800, 400});
    panel->SetSprite(Sprite::Builtin("RoundedRect"));
    panel->color = Color(0.1f, 0.1f, 0.12f, 0.8f);
    auto* title = MakeRect("Title", panel->gameObject(), {0, 0}, {760, 120})->gameObject()->AddComponent<Text>();
    title->text = "Инвентарь";
    title->fontSize = 96;
    title->alignment = TextAnchor::MiddleCenter;
    Image* stick = MakeImage("Stick", canvas, {-700, -300}, {300, 300});
    stick->SetSprite(Sprite::Builtin("Circle"));
    stick->color = Color(1, 0, 0, 1);
    Image* button = MakeImage("Use", canvas, {700, -300}, {300, 120});
    button->color = Color(1, 0.75f, 0.1f, 1);  // amber
    button->fillAmount = 0.5f;                  // left half only

    Frame();
    std::vector<uint8_t> px = Display::ReadPixels();
    ASSERT_EQ(px.size(), size_t(kWidth) * kHeight * 4);
    if (const char* path = std::getenv("GEARKEEP_UI_SNAPSHOT")) Display::Screenshot(path);

    EXPECT_THAT(At(px, -900, 500), NearColor(sky, 0.02f));                    // the camera's background
    EXPECT_THAT(At(px, -700, -300), NearColor(Color(1, 0, 0), 0.02f));        // joystick disc
    EXPECT_THAT(At(px, -700 + 145, -300 + 145), NearColor(sky, 0.02f));       // its rect's corner lies outside the disc
    EXPECT_THAT(At(px, 600, -300), NearColor(Color(1, 0.75f, 0.1f), 0.02f));  // filled half of the button
    EXPECT_THAT(At(px, 800, -300), NearColor(sky, 0.02f));                    // unfilled half
    Color blended(0.1f * 0.8f + 0.2f * 0.2f, 0.1f * 0.8f + 0.4f * 0.2f, 0.12f * 0.8f + 0.8f * 0.2f);
    EXPECT_THAT(At(px, -300, 250), NearColor(blended, 0.03f));                // translucent panel over the scene
    EXPECT_THAT(At(px, -398, 298), NearColor(sky, 0.05f));                    // its rounded corner

    // The title puts light pixels inside its rect.
    int light = 0;
    for (float y = 40; y < 160; y += 2)
        for (float x = -380; x < 380; x += 2)
            if (Color c = At(px, x, y); c.r > 0.8f && c.b > 0.8f) ++light;
    EXPECT_GT(light, 500);

    // Hiding the canvas leaves only the scene.
    canvas->SetActive(false);
    Frame();
    EXPECT_THAT(At(Display::ReadPixels(), -700, -300), NearColor(sky, 0.02f));
}

// A sprite drawn much smaller than its pixels samples its smaller levels: a fine checker of black and
// white reads as the grey in between (an incomplete level chain would read black, one level white or black).
TEST_F(UIDrawTest, ASpriteDrawnSmallShowsTheAverageOfItsPixels) {
    GameObject* cam = GameObject::Create("Camera");
    cam->AddComponent<Camera>()->backgroundColor = Color(1, 0, 0, 1);
    GameObject* canvas = MakeCanvas("Hud");
    std::vector<uint8_t> checker(64 * 64 * 4, 255);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if ((x + y) % 2) std::fill_n(&checker[size_t(y * 64 + x) * 4], 3, uint8_t(0));
    Image* small = MakeImage("Small", canvas, {0, 0}, {32, 32});  // 16 screen pixels
    small->SetSprite(std::make_shared<Sprite>(64, 64, std::move(checker), "checker"));
    Frame();
    EXPECT_THAT(At(Display::ReadPixels(), 0, 0), NearColor(Color(0.5f, 0.5f, 0.5f), 0.1f));
}

// White text on a white panel shows only through its outline.
TEST_F(UIDrawTest, OutlinedTextShowsOverItsOwnColour) {
    GameObject* cam = GameObject::Create("Camera");
    cam->AddComponent<Camera>()->backgroundColor = Color(0, 0, 0, 1);
    GameObject* canvas = MakeCanvas("Hud");
    Image* panel = MakeImage("Panel", canvas, {0, 0}, {800, 200});
    panel->color = Color(1, 1, 1, 1);
    auto* label = MakeRect("Label", panel->gameObject(), {0, 0}, {760, 160})->gameObject()->AddComponent<Text>();
    label->text = "10 / 10";
    label->fontSize = 96;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = Color(1, 1, 1, 1);
    auto darkPixels = [this] {
        Frame();
        std::vector<uint8_t> px = Display::ReadPixels();
        int dark = 0;
        for (float y = -80; y < 80; y += 2)
            for (float x = -380; x < 380; x += 2)
                if (At(px, x, y).r < 0.3f) ++dark;
        return dark;
    };
    EXPECT_EQ(darkPixels(), 0);
    label->outlineWidth = 4;
    label->outlineColor = Color(0, 0, 0, 1);
    EXPECT_GT(darkPixels(), 200);
}

// The overlay is laid over the view from a kept picture while it stays still. Every change shows in the
// frame it is made, whether the changed thing lies under, over or beside things that stay; a still
// frame looks as the directly drawn one did (up to a level of rounding on translucent pixels).
TEST_F(UIDrawTest, TheKeptOverlayShowsEveryChangeInTheFrameItIsMade) {
    const Color sky(0.2f, 0.4f, 0.8f, 1);
    GameObject* cam = GameObject::Create("Camera");
    cam->AddComponent<Camera>()->backgroundColor = sky;
    GameObject* canvas = MakeCanvas("Hud");
    Image* under = MakeImage("Under", canvas, {-400, 0}, {300, 300});  // below the translucent panel
    under->SetSprite(Sprite::Builtin("Circle"));
    under->color = Color(1, 0, 0, 1);
    Image* panel = MakeImage("Panel", canvas, {-300, 0}, {500, 200});
    panel->SetSprite(Sprite::Builtin("RoundedRect"));
    panel->color = Color(0, 0, 0, 0.5f);
    Image* beside = MakeImage("Beside", canvas, {500, 300}, {200, 200});
    beside->color = Color(0, 1, 0, 1);
    auto* label = MakeRect("Label", canvas, {500, -300}, {600, 150})->gameObject()->AddComponent<Text>();
    label->text = "10 / 10";
    label->fontSize = 96;
    label->alignment = TextAnchor::MiddleCenter;

    Frame();
    const std::vector<uint8_t> direct = Display::ReadPixels();
    const int keptBefore = UIOverlayFramesFromCache();
    Frame();
    Frame();
    ASSERT_GT(UIOverlayFramesFromCache(), keptBefore) << "a still overlay is laid over from its picture";
    const std::vector<uint8_t> kept = Display::ReadPixels();
    ASSERT_EQ(kept.size(), direct.size());
    int worst = 0;
    for (size_t i = 0; i < kept.size(); i += 4)
        for (size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(kept[i + c]) - int(direct[i + c])));
    EXPECT_LE(worst, 2);

    auto lightIn = [&](float x0, float y0, float x1, float y1) {
        std::vector<uint8_t> px = Display::ReadPixels();
        int light = 0;
        for (float y = y0; y < y1; y += 2)
            for (float x = x0; x < x1; x += 2)
                if (Color c = At(px, x, y); c.r > 0.8f && c.g > 0.8f) ++light;
        return light;
    };
    const int digits = lightIn(220, -375, 780, -225);
    ASSERT_GT(digits, 50);

    const Color halfRed(0.5f, 0, 0);
    struct Case {
        const char* what;
        std::function<void()> change;
        Vector2 at;
        Color expected;
    };
    const Case cases[] = {
        {"a colour under a still panel", [&] { under->color = Color(0, 0, 1, 1); }, {-450, 0}, Color(0, 0, 0.5f)},
        {"the still panel over it", [&] { panel->color = Color(1, 1, 1, 0.5f); }, {-450, 0}, Color(0.5f, 0.5f, 1)},
        {"a colour beside", [&] { beside->color = Color(1, 1, 0, 1); }, {500, 300}, Color(1, 1, 0)},
        {"a move: the old place", [&] { beside->rectTransform()->anchoredPosition = {800, 300}; }, {450, 300}, sky},
        {"a move: the new place", [] {}, {800, 300}, Color(1, 1, 0)},
        {"an object hidden", [&] { under->gameObject()->SetActive(false); }, {-400, 130}, sky},
        {"the panel alone left", [&] { panel->color = Color(0, 0, 0, 0.5f); }, {-300, 0}, Color(0.1f, 0.2f, 0.4f)},
        {"an object shown again", [&] { under->gameObject()->SetActive(true); under->color = Color(1, 0, 0, 1); }, {-450, 0}, halfRed},
    };
    for (const Case& c : cases) {
        c.change();
        Frame();
        EXPECT_THAT(At(Display::ReadPixels(), c.at.x, c.at.y), NearColor(c.expected, 0.03f)) << c.what;
        Frame();  // and it stays so once kept again
        EXPECT_THAT(At(Display::ReadPixels(), c.at.x, c.at.y), NearColor(c.expected, 0.03f)) << c.what << ", a frame later";
    }
    label->text = "1 / 10";
    Frame();
    EXPECT_LT(lightIn(220, -375, 780, -225), digits) << "fewer digits drawn at once";
}
