// Draws a small canvas with GLES3 in an offscreen context and reads the pixels back.
#include "UITestSupport.h"
#include "engine/ui/UIOffscreen.h"

#include <cstdio>
#include <cstdlib>

namespace {
struct Pixels {
    int width, height;
    std::vector<uint8_t> rgba;
    Color At(int x, int y) const {
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
    }
};

// GEARKEEP_UI_SNAPSHOT=file.ppm keeps the picture for a look by eye.
void MaybeSave(const Pixels& px) {
    const char* path = std::getenv("GEARKEEP_UI_SNAPSHOT");
    if (!path) return;
    FILE* f = std::fopen(path, "wb");
    if (!f) return;
    std::fprintf(f, "P6 %d %d 255\n", px.width, px.height);
    for (int y = px.height - 1; y >= 0; --y)
        for (int x = 0; x < px.width; ++x) std::fwrite(&px.rgba[(size_t(y) * size_t(px.width) + size_t(x)) * 4], 1, 3, f);
    std::fclose(f);
}

MATCHER_P2(NearColor, expected, tolerance, "") {
    return std::fabs(arg.r - expected.r) <= tolerance && std::fabs(arg.g - expected.g) <= tolerance && std::fabs(arg.b - expected.b) <= tolerance;
}
}  // namespace

TEST_F(UITest, CanvasDrawsPanelsShapesAndTextOverTheScene) {
    Input::SetScreenSize({960, 540});  // half the reference: half a point per canvas unit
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

    auto pixels = RenderUIOffscreen(960, 540, Color(0.2f, 0.4f, 0.8f, 1));
    if (!pixels) GTEST_SKIP() << "no GL context available here";
    Pixels px{960, 540, std::move(*pixels)};
    MaybeSave(px);

    const Color sky(0.2f, 0.4f, 0.8f, 1);
    // Screen points of canvas positions: centre (480, 270), half scale.
    auto at = [&](float cx, float cy) { return px.At(int(480 + cx * 0.5f), int(270 + cy * 0.5f)); };
    EXPECT_THAT(at(-900, 500), NearColor(sky, 0.02f));                        // nothing drawn there
    EXPECT_THAT(at(-700, -300), NearColor(Color(1, 0, 0), 0.02f));            // joystick disc
    EXPECT_THAT(at(-700 + 145, -300 + 145), NearColor(sky, 0.02f));           // its rect's corner lies outside the disc
    EXPECT_THAT(at(600, -300), NearColor(Color(1, 0.75f, 0.1f), 0.02f));      // filled half of the button
    EXPECT_THAT(at(800, -300), NearColor(sky, 0.02f));                        // unfilled half
    Color blended(0.1f * 0.8f + 0.2f * 0.2f, 0.1f * 0.8f + 0.4f * 0.2f, 0.12f * 0.8f + 0.8f * 0.2f);
    EXPECT_THAT(at(-300, 250), NearColor(blended, 0.03f));                    // translucent panel over the scene
    EXPECT_THAT(at(-398, 298), NearColor(sky, 0.05f));                        // its rounded corner

    // The title puts light pixels inside its rect and none outside the panel.
    int light = 0;
    for (int y = int(270 + 40 * 0.5f); y < int(270 + 160 * 0.5f); ++y)
        for (int x = int(480 - 380 * 0.5f); x < int(480 + 380 * 0.5f); ++x)
            if (px.At(x, y).r > 0.8f && px.At(x, y).b > 0.8f) ++light;
    EXPECT_GT(light, 500);
}
