// The window, its OpenGL ES 3.0 context and the game view.
//
// The game is framed 16:9 landscape. The 3D scene and the UI are drawn into a view framebuffer whose
// size is the letterboxed 16:9 area of the window (or the requested size when headless); Present()
// copies it into the window between black bars. Screenshots read the view framebuffer, so they work
// headless (SDL's offscreen driver, EGL without a display) and show exactly the game view.
//
// The application owns the loop: it polls SDL events, feeds Input (mapping mouse and touch points with
// ScreenToView), runs Engine::Step (the render system draws during OnRender), and then calls Present().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

// A rectangle in pixels, origin at the bottom-left corner (GL convention).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

class Display {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
    static constexpr float kAspect = 16.0f / 9.0f;

    // Opens the window (or a hidden offscreen one when headless) with a GLES 3.0 context. Returns false
    // with one log line when SDL video or the context cannot be had; the game then runs without
    // rendering. Creating again replaces the open display.
    static bool Create(int width = kDefaultWidth, int height = kDefaultHeight, bool headless = false,
                       const std::string& title = "Gearkeep");
    static void Destroy();
    static bool IsOpen();
    static bool IsHeadless();
    // Whether the context draws on the CPU (Mesa's rasterizers, as on this project's CI and headless runs).
    static bool IsSoftwareRenderer();

    // Copies the view into the window (letterboxed) and swaps buffers (headless: nothing to show), then
    // ends the frame (EndFrame).
    static void Present();
    // Frames queued to the renderer and not yet known to be drawn are at most kFramesInFlight: each
    // frame ends with a fence, and ending a frame first waits for the fence of the frame two before.
    // Without it GL queues without bound (memory grows with the machine's load). The render system
    // begins a frame at the start of its pass, and ends the previous one there when nobody presented it
    // (loops that draw without presenting, as tests and benchmarks do).
    static constexpr int kFramesInFlight = 2;
    static void BeginFrame();
    static void EndFrame();
    // Fences of ended frames still pending or not yet waited on (0 to kFramesInFlight).
    static int FramesInFlight();
    // Writes the current view framebuffer (the last frame drawn) as a PNG. False, with a log line, when
    // no display is open or the file cannot be written.
    static bool Screenshot(const std::string& path);
    // The view's pixels, RGBA8, bottom row first (as GL reads them). Empty when no display is open.
    static std::vector<uint8_t> ReadPixels();

    // Size of the game view in pixels (what Input::screenSize reports).
    static Vector2Int ViewSize();
    // Size of the window's drawable in pixels.
    static Vector2Int WindowSize();
    // Where the view sits inside the window's drawable (the area between the letterbox bars).
    static PixelRect ViewRect();
    // A point in window coordinates as SDL reports them (origin top-left, in window units, which differ
    // from pixels on high-density screens) → view pixels, origin bottom-left. Points over the bars map
    // outside [0, size).
    static Vector2 ScreenToView(Vector2 windowPoint);

    // Checks the window size and refits the view; called by the render system every frame, and by the
    // app on a resize event if it likes to react at once.
    static void HandleResize();
    static void ToggleFullscreen();  // F11; no effect headless
    static bool IsFullscreen();

    // Antialiasing of the view: 0 (off, the default) or a sample count such as 4, capped by the driver.
    // Can be changed while open. On a phone GPU 4 samples are nearly free; on a CPU renderer they are not.
    static void SetMultisampling(int samples);
    static int Multisampling();  // in use

    // Binds the view framebuffer with a viewport covering the view. The render system does this at the
    // start of its pass; overlay passes (UI) that run after it find it bound already.
    static void BindViewTarget();
    // Resolves the view (when multisampled) and waits until every GL command issued so far has run
    // (benchmarks time the real drawing with it).
    static void Finish();
    // A kept copy of the view's colour and depth, for a pass that starts each frame from a picture it
    // made before. KeepView copies the view into it (made on first use: one more colour and depth
    // buffer of the view's size); RestoreKeptView copies it back over the whole view. Both leave the
    // view bound and return false when there is no copy: multisampled, no view, or the driver refused
    // the buffers (logged once). The copy is dropped whenever the view target is made again, which
    // ViewTargetSerial tells.
    static bool KeepView();
    static bool RestoreKeptView();
    static void DropKeptView();
    static uint64_t ViewTargetSerial();
    // Increases whenever a new GL context is made; GL objects made under an older one are stale.
    static uint32_t ContextGeneration();
};

// The largest rectangle of `aspect` (width / height) centred in a window of the given size.
PixelRect LetterboxRect(int windowWidth, int windowHeight, float aspect = Display::kAspect);
// Maps a window point (origin top-left, window units) into a view of `viewSize` shown at `viewRect` of a
// drawable of `drawableSize`, whose window is `windowSize` units big. Origin of the result: bottom-left.
Vector2 MapWindowToView(Vector2 windowPoint, Vector2Int windowSize, Vector2Int drawableSize, PixelRect viewRect,
                        Vector2Int viewSize);
