// The application's display on the render module's window and view framebuffer.
#include "engine/app/Application.h"
#include "engine/render/Display.h"

namespace {
// Forwards each AppDisplay call to the Display function of the same name and adds no fields, so
// callers can work through the interface alone.
class RenderDisplay final : public AppDisplay {
public:
    // The Display:: qualifier matters here and below: a bare Create would call this method again
    // without end.
    bool Create(int width, int height, bool headless) override { return Display::Create(width, height, headless); }
    void Destroy() override { Display::Destroy(); }
    void Present() override { Display::Present(); }
    bool Screenshot(const std::string& path) override { return Display::Screenshot(path); }
    Vector2 ViewSize() const override {
        // The size comes in integers; braces reject int-to-float narrowing, hence the casts.
        Vector2Int size = Display::ViewSize();
        return {static_cast<float>(size.x), static_cast<float>(size.y)};
    }
    Vector2 ScreenToView(Vector2 windowPoint) const override { return Display::ScreenToView(windowPoint); }
    void HandleResize() override { Display::HandleResize(); }
    void ToggleFullscreen() override { Display::ToggleFullscreen(); }
};
}  // namespace

// The class is local to this source file, so other code obtains it here and owns the result.
std::unique_ptr<AppDisplay> MakeRenderDisplay() { return std::make_unique<RenderDisplay>(); }
