// What the application needs of the window and the renderer. Application::DisplayFactory makes it (the
// render module's display by default); without one the application runs the logic only and
// screenshots log that nothing draws.
#pragma once

#include "engine/core/Math.h"

#include <functional>
#include <memory>
#include <string>

class AppDisplay {
public:
    virtual ~AppDisplay() = default;
    // Opens the window (or an offscreen surface when headless). False when that is impossible; the
    // application then goes on without a display.
    virtual bool Create(int width, int height, bool headless) = 0;
    virtual void Destroy() = 0;
    // Shows the frame drawn during Engine::Step.
    virtual void Present() = 0;
    // Writes the last drawn frame as a PNG; false (with a log line) on failure.
    virtual bool Screenshot(const std::string& path) = 0;
    // Pixels of the game view (what Input::screenSize reports).
    virtual Vector2 ViewSize() const = 0;
    // A window point as SDL reports it (origin top-left, window units) → game view pixels, origin
    // bottom-left.
    virtual Vector2 ScreenToView(Vector2 windowPoint) const = 0;
    // The window changed size; refit the view.
    virtual void HandleResize() {}
    // Pressing F11 in a window.
    virtual void ToggleFullscreen() {}
};

using AppDisplayFactory = std::function<std::unique_ptr<AppDisplay>()>;

// The render module's display (engine/render).
std::unique_ptr<AppDisplay> MakeRenderDisplay();
