#include "engine/render/Display.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/GlInternal.h"

namespace {
struct DisplayState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool headless = false;
    bool software = false;  // the context draws on the CPU
    bool fullscreen = false;
    bool ownsVideo = false;
    Vector2Int windowSize{0, 0};    // window units
    Vector2Int windowedSize{0, 0};  // window units before going fullscreen
    Vector2Int drawableSize{0, 0};  // pixels
    PixelRect viewRect;
    Vector2Int viewSize{0, 0};
    // The view: `framebuffer` holds the finished picture. With multisampling the scene is drawn into
    // `drawFramebuffer` (multisampled) and resolved into `framebuffer` when the picture is read.
    GLuint framebuffer = 0, colorBuffer = 0, depthBuffer = 0;
    GLuint drawFramebuffer = 0, drawColorBuffer = 0;
    int samples = 0;           // in use
    int requestedSamples = 0;  // asked for
    Vector2Int targetSize{0, 0};
    uint64_t targetSerial = 0;  // increases whenever the view target is made again
    // A copy of the view's colour and depth (KeepView), in buffers of the same formats and size.
    GLuint keptFramebuffer = 0, keptColor = 0, keptDepth = 0;
    bool keptFailed = false;  // the copy could not be made for this target: do not try again
    uint32_t generation = 0;
    // Frames in flight: a fence at the end of each frame, oldest first. GL queues commands without
    // bound (the CPU rasterizer keeps every queued frame's bins, and headless nothing ever waits), so
    // a frame waits for the frame two before it before it is queued.
    GLsync frameFences[Display::kFramesInFlight] = {};
    int fenceCount = 0;
    bool frameOpen = false;  // GL commands issued since the last fence
};
DisplayState& D() {
    static DisplayState state;
    return state;
}

void DeleteKept() {
    auto& d = D();
    if (d.keptFramebuffer) glDeleteFramebuffers(1, &d.keptFramebuffer);
    if (d.keptColor) glDeleteRenderbuffers(1, &d.keptColor);
    if (d.keptDepth) glDeleteRenderbuffers(1, &d.keptDepth);
    d.keptFramebuffer = d.keptColor = d.keptDepth = 0;
    d.keptFailed = false;
}

void DeleteTarget() {
    auto& d = D();
    DeleteKept();
    ++d.targetSerial;
    if (d.framebuffer) glDeleteFramebuffers(1, &d.framebuffer);
    if (d.drawFramebuffer) glDeleteFramebuffers(1, &d.drawFramebuffer);
    if (d.colorBuffer) glDeleteRenderbuffers(1, &d.colorBuffer);
    if (d.drawColorBuffer) glDeleteRenderbuffers(1, &d.drawColorBuffer);
    if (d.depthBuffer) glDeleteRenderbuffers(1, &d.depthBuffer);
    d.framebuffer = d.colorBuffer = d.depthBuffer = d.drawFramebuffer = d.drawColorBuffer = 0;
    d.samples = 0;
    d.targetSize = {0, 0};
}

bool MakeTarget(Vector2Int size) {
    auto& d = D();
    DeleteTarget();
    size = glm::max(size, Vector2Int(1, 1));
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    int samples = std::min(d.requestedSamples, int(maxSamples));
    if (samples < 2) samples = 0;

    glGenRenderbuffers(1, &d.colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, d.colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glGenRenderbuffers(1, &d.depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, d.depthBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
    glGenFramebuffers(1, &d.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, d.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.colorBuffer);
    if (samples == 0) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, d.depthBuffer);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE && samples > 0) {
        glGenRenderbuffers(1, &d.drawColorBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, d.drawColorBuffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
        glGenFramebuffers(1, &d.drawFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, d.drawFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.drawColorBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, d.depthBuffer);
        status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    }
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Debug::LogError("Display: the view framebuffer is incomplete (status " + std::to_string(status) + ")");
        DeleteTarget();
        return false;
    }
    d.samples = samples;
    d.targetSize = size;
    glViewport(0, 0, size.x, size.y);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (samples > 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, d.framebuffer);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    return true;
}

// Brings the finished picture into `framebuffer` (a no-op without multisampling), and leaves the
// multisampled target bound for drawing, as it was.
void Resolve() {
    auto& d = D();
    if (!d.drawFramebuffer) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.drawFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.framebuffer);
    glBlitFramebuffer(0, 0, d.targetSize.x, d.targetSize.y, 0, 0, d.targetSize.x, d.targetSize.y, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, d.drawFramebuffer);
}

void Refit() {
    auto& d = D();
    if (!d.window) return;
    SDL_GetWindowSize(d.window, &d.windowSize.x, &d.windowSize.y);
    SDL_GL_GetDrawableSize(d.window, &d.drawableSize.x, &d.drawableSize.y);
    if (d.drawableSize.x <= 0 || d.drawableSize.y <= 0) d.drawableSize = d.windowSize;
    if (d.headless) {
        // Headless the view is exactly the requested size: nothing is shown, so no bars are needed.
        d.viewRect = {0, 0, d.drawableSize.x, d.drawableSize.y};
    } else {
        d.viewRect = LetterboxRect(d.drawableSize.x, d.drawableSize.y);
    }
    Vector2Int size{std::max(1, d.viewRect.width), std::max(1, d.viewRect.height)};
    if (size != d.targetSize) {
        MakeTarget(size);
        d.viewSize = size;
        Input::SetScreenSize(Vector2(size));
    }
}
}  // namespace

PixelRect LetterboxRect(int windowWidth, int windowHeight, float aspect) {
    if (windowWidth <= 0 || windowHeight <= 0 || aspect <= 0) return {0, 0, std::max(windowWidth, 0), std::max(windowHeight, 0)};
    int width = windowWidth;
    int height = static_cast<int>(std::lround(width / aspect));
    if (height > windowHeight) {
        height = windowHeight;
        width = static_cast<int>(std::lround(height * aspect));
    }
    return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

Vector2 MapWindowToView(Vector2 windowPoint, Vector2Int windowSize, Vector2Int drawableSize, PixelRect viewRect,
                        Vector2Int viewSize) {
    Vector2 scale{windowSize.x > 0 ? float(drawableSize.x) / windowSize.x : 1.0f,
                  windowSize.y > 0 ? float(drawableSize.y) / windowSize.y : 1.0f};
    // Window points count from the top; the view (like GL) from the bottom.
    Vector2 pixel{windowPoint.x * scale.x, float(drawableSize.y) - windowPoint.y * scale.y};
    Vector2 inView{pixel.x - float(viewRect.x), pixel.y - float(viewRect.y)};
    if (viewRect.width > 0) inView.x *= float(viewSize.x) / float(viewRect.width);
    if (viewRect.height > 0) inView.y *= float(viewSize.y) / float(viewRect.height);
    return inView;
}

bool Display::Create(int width, int height, bool headless, const std::string& title) {
    Destroy();
    auto& d = D();
    if (width <= 0 || height <= 0) {
        Debug::LogWarning("Display: size " + std::to_string(width) + "x" + std::to_string(height) +
                          " is not usable; using 1280x720");
        width = kDefaultWidth;
        height = kDefaultHeight;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // The offscreen driver renders through EGL with no display server at all.
        if (headless && !SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Debug::LogError(std::string("Display: SDL video could not start: ") + SDL_GetError());
            return false;
        }
        d.ownsVideo = true;
    }
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The scene has its own depth buffer in the view framebuffer; the window needs none.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= headless ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    d.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!d.window) {
        Debug::LogError(std::string("Display: the window could not be created: ") + SDL_GetError());
        Destroy();
        return false;
    }
    d.context = SDL_GL_CreateContext(d.window);
    if (!d.context) {
        Debug::LogError(std::string("Display: no OpenGL ES 3.0 context: ") + SDL_GetError());
        Destroy();
        return false;
    }
    SDL_GL_MakeCurrent(d.window, d.context);
    SDL_GL_SetSwapInterval(headless ? 0 : 1);
    d.headless = headless;
    ++d.generation;
    Refit();
    if (!d.framebuffer) {
        Destroy();
        return false;
    }
    std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // Mesa's CPU rasterizers name themselves in the renderer string.
    d.software = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos;
    Debug::Log(std::string("Display: ") + (headless ? "headless " : "window ") + std::to_string(d.viewSize.x) + "x" +
               std::to_string(d.viewSize.y) + ", " + renderer);
    return true;
}

void Display::Destroy() {
    auto& d = D();
    if (d.context) {
        for (int i = 0; i < d.fenceCount; ++i) glDeleteSync(d.frameFences[i]);
        DeleteTarget();
        SDL_GL_MakeCurrent(d.window, nullptr);
        SDL_GL_DeleteContext(d.context);
    }
    if (d.window) SDL_DestroyWindow(d.window);
    if (d.ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    uint32_t generation = d.generation;
    uint64_t targetSerial = d.targetSerial;
    int samples = d.requestedSamples;
    d = DisplayState{};
    d.generation = generation;
    d.targetSerial = targetSerial;
    d.requestedSamples = samples;
}

bool Display::IsOpen() { return D().context != nullptr; }
bool Display::IsHeadless() { return D().headless; }
bool Display::IsSoftwareRenderer() { return D().software; }
uint32_t Display::ContextGeneration() { return D().generation; }
Vector2Int Display::ViewSize() { return D().viewSize; }
Vector2Int Display::WindowSize() { return D().drawableSize; }
PixelRect Display::ViewRect() { return D().viewRect; }
bool Display::IsFullscreen() { return D().fullscreen; }

Vector2 Display::ScreenToView(Vector2 windowPoint) {
    auto& d = D();
    return MapWindowToView(windowPoint, d.windowSize, d.drawableSize, d.viewRect, d.viewSize);
}

void Display::HandleResize() {
    if (IsOpen()) Refit();
}

void Display::ToggleFullscreen() {
    auto& d = D();
    if (!d.window || d.headless) return;
    bool wanted = !d.fullscreen;
    if (wanted) SDL_GetWindowSize(d.window, &d.windowedSize.x, &d.windowedSize.y);
    if (SDL_SetWindowFullscreen(d.window, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Debug::LogWarning(std::string("Display: fullscreen switch failed: ") + SDL_GetError());
        return;
    }
    // Without a window manager (and on some with one) the window keeps the screen's size when it leaves
    // fullscreen; give it back the size it had.
    if (!wanted && d.windowedSize.x > 0) SDL_SetWindowSize(d.window, d.windowedSize.x, d.windowedSize.y);
    d.fullscreen = wanted;
    Refit();
}

void Display::Finish() {
    if (!IsOpen()) return;
    Resolve();
    glFinish();
}

void Display::BindViewTarget() {
    auto& d = D();
    if (!d.framebuffer) return;
    if (d.drawFramebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, d.drawFramebuffer);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, d.framebuffer);
    }
    glViewport(0, 0, d.targetSize.x, d.targetSize.y);
}

void Display::SetMultisampling(int samples) {
    auto& d = D();
    d.requestedSamples = std::max(0, samples);
    if (IsOpen()) {
        d.targetSize = {0, 0};  // forces a new target on the refit
        Refit();
    }
}

int Display::Multisampling() { return D().samples; }

uint64_t Display::ViewTargetSerial() { return D().targetSerial; }

namespace {
// Copies colour, depth and stencil between two single-sampled framebuffers of the view's size and
// formats: the one case every GLES 3.0 driver does as a plain copy.
void CopyView(GLuint from, GLuint to) {
    auto& d = D();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, d.targetSize.x, d.targetSize.y, 0, 0, d.targetSize.x, d.targetSize.y,
                      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, d.framebuffer);
}
}  // namespace

bool Display::KeepView() {
    auto& d = D();
    // Multisampled buffers cannot be copied into each other in GLES 3.0.
    if (!d.framebuffer || d.drawFramebuffer || d.keptFailed) return false;
    if (!d.keptFramebuffer) {
        glGenRenderbuffers(1, &d.keptColor);
        glBindRenderbuffer(GL_RENDERBUFFER, d.keptColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, d.targetSize.x, d.targetSize.y);
        glGenRenderbuffers(1, &d.keptDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, d.keptDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, d.targetSize.x, d.targetSize.y);
        glGenFramebuffers(1, &d.keptFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, d.keptFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.keptColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, d.keptDepth);
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, d.framebuffer);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            Debug::LogWarning("Display: no copy of the view can be kept (framebuffer status " + std::to_string(status) +
                              "); every frame is drawn whole");
            DeleteKept();
            d.keptFailed = true;
            return false;
        }
    }
    CopyView(d.framebuffer, d.keptFramebuffer);
    return true;
}

bool Display::RestoreKeptView() {
    auto& d = D();
    if (!d.keptFramebuffer || d.drawFramebuffer) return false;
    CopyView(d.keptFramebuffer, d.framebuffer);
    return true;
}

void Display::DropKeptView() { DeleteKept(); }

void Display::BeginFrame() {
    auto& d = D();
    if (!d.context) return;
    if (d.frameOpen) EndFrame();  // a loop that draws without presenting
    d.frameOpen = true;
}

void Display::EndFrame() {
    auto& d = D();
    if (!d.context) return;
    d.frameOpen = false;
    if (d.fenceCount == kFramesInFlight) {
        GLsync oldest = d.frameFences[0];
        // One second at a time: a lost context reports GL_WAIT_FAILED and ends the wait.
        constexpr GLuint64 kSecond = 1'000'000'000;
        GLenum result = glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, kSecond);
        while (result == GL_TIMEOUT_EXPIRED) result = glClientWaitSync(oldest, 0, kSecond);
        glDeleteSync(oldest);
        for (int i = 1; i < d.fenceCount; ++i) d.frameFences[i - 1] = d.frameFences[i];
        --d.fenceCount;
    }
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (fence) d.frameFences[d.fenceCount++] = fence;
    // Hand the frame to the rasterizer now, so it draws while the next frame is prepared.
    glFlush();
}

int Display::FramesInFlight() { return D().fenceCount; }

void Display::Present() {
    auto& d = D();
    if (!d.context) return;
    if (!d.headless) {
        Resolve();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glViewport(0, 0, d.drawableSize.x, d.drawableSize.y);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        const PixelRect& r = d.viewRect;
        glBlitFramebuffer(0, 0, d.targetSize.x, d.targetSize.y, r.x, r.y, r.x + r.width, r.y + r.height, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        SDL_GL_SwapWindow(d.window);
    }
    EndFrame();
    BindViewTarget();
}

std::vector<uint8_t> Display::ReadPixels() {
    auto& d = D();
    if (!d.framebuffer) return {};
    std::vector<uint8_t> pixels(size_t(d.targetSize.x) * size_t(d.targetSize.y) * 4);
    Resolve();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, d.targetSize.x, d.targetSize.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

bool Display::Screenshot(const std::string& path) {
    if (!IsOpen()) {
        Debug::LogError("Screenshot: no display is open, \"" + path + "\" not written");
        return false;
    }
    std::vector<uint8_t> pixels = ReadPixels();
    Vector2Int size = D().targetSize;
    // The view is opaque: write RGB, so stray alpha left by blended UI cannot wash the picture out.
    size_t count = pixels.size() / 4;
    for (size_t i = 0; i < count; ++i)
        for (size_t c = 0; c < 3; ++c) pixels[i * 3 + c] = pixels[i * 4 + c];
    pixels.resize(count * 3);
    stbi_flip_vertically_on_write(1);
    // The fastest settings stb has (its lowest level, the "sub" filter on every row instead of trying all
    // five): about half the time of the defaults for a file a fifth larger.
    stbi_write_png_compression_level = 5;
    stbi_write_force_png_filter = 1;
    int ok = stbi_write_png(path.c_str(), size.x, size.y, 3, pixels.data(), size.x * 3);
    stbi_flip_vertically_on_write(0);
    if (!ok) {
        Debug::LogError("Screenshot: could not write \"" + path + "\"");
        return false;
    }
    return true;
}
