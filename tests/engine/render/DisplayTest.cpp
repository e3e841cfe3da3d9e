// The 16:9 framing at any window size, and mapping window points into the game view.
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"

namespace {
TEST(LetterboxTest, KeepsSixteenByNineCentredInAnyWindow) {
    struct Case {
        int w, h;
        PixelRect expected;
    };
    const Case cases[] = {
        {1280, 720, {0, 0, 1280, 720}},      // exact fit
        {1280, 1024, {0, 152, 1280, 720}},   // taller: bars above and below
        {2560, 1080, {320, 0, 1920, 1080}},  // wider: bars left and right
        {720, 1280, {0, 437, 720, 405}},     // a phone held upright still shows the landscape view
        {1, 1, {0, 0, 1, 1}},                // tiny windows never give a zero-sized view
        {0, 0, {0, 0, 0, 0}},                // minimised
    };
    for (const Case& c : cases) {
        PixelRect r = LetterboxRect(c.w, c.h);
        EXPECT_EQ(r, c.expected) << c.w << "x" << c.h << " gave " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
}

TEST(LetterboxTest, WindowPointsMapToViewPixelsFromTheBottomLeft) {
    // A 1280×1024 window (no density scaling): the view is 1280×720 at y = 152.
    PixelRect rect = LetterboxRect(1280, 1024);
    Vector2Int window{1280, 1024}, view{1280, 720};
    auto map = [&](Vector2 p) { return MapWindowToView(p, window, window, rect, view); };
    EXPECT_EQ(map({0, 1024 - 152}), Vector2(0, 0));   // bottom-left corner of the view
    EXPECT_EQ(map({640, 512}), Vector2(640, 360));    // centre
    EXPECT_EQ(map({1280, 152}), Vector2(1280, 720));  // top-right corner
    EXPECT_EQ(map({10, 10}), Vector2(10, 862));       // over the top bar: above the view's top edge

    // A high-density screen: the window is 640×512 units over a 1280×1024 drawable.
    EXPECT_EQ(MapWindowToView({320, 256}, {640, 512}, window, rect, view), Vector2(640, 360));
    // A view drawn smaller than its size (scaled copy) still reports view pixels.
    EXPECT_EQ(MapWindowToView({640, 512}, window, window, rect, {320, 180}), Vector2(160, 90));
}

TEST(DisplayTest, HeadlessDisplayReportsItsViewAndIgnoresFullscreen) {
    ASSERT_TRUE(Display::Create(400, 300, true));  // not 16:9: headless keeps the requested size
    EXPECT_TRUE(Display::IsOpen());
    EXPECT_EQ(Display::ViewSize(), Vector2Int(400, 300));
    EXPECT_EQ(Input::screenSize(), Vector2(400, 300));
    Display::ToggleFullscreen();
    EXPECT_FALSE(Display::IsFullscreen());
    EXPECT_EQ(Display::ScreenToView({0, 0}), Vector2(0, 300));  // top-left of the window is the view's top
    Display::Destroy();
    EXPECT_FALSE(Display::IsOpen());
    EXPECT_TRUE(Display::ReadPixels().empty());
    EXPECT_FALSE(Display::Screenshot("/tmp/never-written.png"));
}
TEST(DisplayTest, WindowedDisplayLetterboxesTheViewAndPresentsIt) {
    // Under the offscreen driver a "window" still has a size, so the letterbox path runs here too.
    ASSERT_TRUE(Display::Create(1280, 1024, false));
    EXPECT_EQ(Display::WindowSize(), Vector2Int(1280, 1024));
    EXPECT_EQ(Display::ViewRect(), (PixelRect{0, 152, 1280, 720}));
    EXPECT_EQ(Display::ViewSize(), Vector2Int(1280, 720));
    EXPECT_EQ(Input::screenSize(), Vector2(1280, 720));
    EXPECT_EQ(Display::ScreenToView({640, 512}), Vector2(640, 360));
    Display::Present();  // the blit between the bars and the swap must not disturb the view target
    EXPECT_EQ(Display::ReadPixels().size(), size_t(1280 * 720 * 4));

    // Multisampling can be switched while open; the view keeps its size and stays readable.
    Display::SetMultisampling(4);
    EXPECT_EQ(Display::Multisampling(), 4);
    Display::Present();
    EXPECT_EQ(Display::ReadPixels().size(), size_t(1280 * 720 * 4));
    Display::SetMultisampling(0);
    EXPECT_EQ(Display::Multisampling(), 0);
    Display::Destroy();
}
// The window is resized and switched to fullscreen and back through SDL itself, as a user would; the
// offscreen driver honours both, so the whole path runs without a display.
TEST(DisplayTest, ResizeAndFullscreenRefitTheViewAndPresentShowsItBetweenBars) {
    Engine::Reset();
    RenderSystem::Install();
    ASSERT_TRUE(Display::Create(1280, 720, false));
    GameObject* floor = GameObject::Create("Floor");
    auto* r = floor->AddComponent<MeshRenderer>();
    r->mesh = AssetRef<Mesh>(std::string("Plane"));
    auto green = std::make_shared<Material>();
    green->color = {0.2f, 0.8f, 0.2f, 1};
    green->unlit = true;
    r->SetSharedMaterial(green);
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 3, 0});
    cam->transform()->LookAt(Vector3(0, 0, 0.001f));  // straight down: the plane fills the view
    cam->AddComponent<Camera>();

    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 800, 800);
    Display::HandleResize();
    EXPECT_EQ(Display::ViewRect(), (PixelRect{0, 175, 800, 450}));
    EXPECT_EQ(Display::ViewSize(), Vector2Int(800, 450));
    EXPECT_EQ(Input::screenSize(), Vector2(800, 450));
    EXPECT_EQ(Display::ScreenToView({400, 400}), Vector2(400, 225));

    Engine::Step(1.0f / 60);
    Display::Present();
    // The offscreen window's buffer is a single surface, so what was presented can be read back.
    std::vector<uint8_t> shown(800 * 800 * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, 800, 800, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
    auto green_at = [&](int x, int y) { return shown[(size_t(y) * 800 + size_t(x)) * 4 + 1]; };
    EXPECT_EQ(green_at(400, 10), 0);     // bottom bar
    EXPECT_EQ(green_at(400, 790), 0);    // top bar
    EXPECT_GT(green_at(400, 400), 180);  // the view
    EXPECT_GT(green_at(400, 180), 180);
    EXPECT_EQ(green_at(400, 170), 0);

    Display::ToggleFullscreen();
    EXPECT_TRUE(Display::IsFullscreen());
    EXPECT_NE(Display::WindowSize(), Vector2Int(800, 800));
    EXPECT_EQ(Display::ViewRect(), LetterboxRect(Display::WindowSize().x, Display::WindowSize().y));
    Display::ToggleFullscreen();
    EXPECT_FALSE(Display::IsFullscreen());
    EXPECT_EQ(Display::WindowSize(), Vector2Int(800, 800));  // the window gets its size back
    Display::Destroy();
    RenderSystem::Uninstall();
    Engine::Reset();
}
}  // namespace
