/*
 * Draws the screen-space canvases once into a framebuffer of its own and returns the pixels. A
 * hidden window supplies a temporary GLES 3.0 context, UISystem builds the batch, DrawUIBatch
 * draws it, and the result is read back before that context is deleted. A GL context that was
 * current on entry is made current again at the end.
 */
#include "engine/ui/UIOffscreen.h"

#include "engine/core/Log.h"
#include "engine/ui/UISystem.h"

#include <GLES3/gl3.h>
#include <SDL.h>

std::optional<std::vector<uint8_t>> RenderUIOffscreen(int width, int height, Color background) {
    if (width <= 0 || height <= 0) return std::nullopt;
    // True only when this call started video, so a caller's running subsystem is left up.
    bool startedVideo = false;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Debug::LogWarning(std::string("UI snapshot: no video driver (") + SDL_GetError() + ")");
            return std::nullopt;
        }
        startedVideo = true;
    }
    void* previousContext = SDL_GL_GetCurrentContext();
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();

    // SDL reads these attributes when the window and context are created, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("ui-snapshot", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    // Stays empty unless the batch is drawn, so a failed context or draw returns nullopt.
    std::optional<std::vector<uint8_t>> pixels;
    if (!context) {
        Debug::LogWarning(std::string("UI snapshot: no GL context (") + SDL_GetError() + ")");
    } else {
        SDL_GL_MakeCurrent(window, context);
        // Draw into our own framebuffer: a hidden window's back buffer need not keep its pixels.
        GLuint fbo = 0, colour = 0;
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        // DrawUIBatch derives pixels per point from this viewport; with the same size passed as
        // screen, the scale is 1.
        glViewport(0, 0, width, height);
        glClearColor(background.r, background.g, background.b, background.a);
        glClear(GL_COLOR_BUFFER_BIT);
        UIBatch batch;
        UISystem::Get().BuildBatch(batch);
        if (DrawUIBatch(batch, {float(width), float(height)})) {
            // Four bytes per pixel: 64 × 32 takes 8192. Widening before multiplying avoids int
            // overflow.
            std::vector<uint8_t> out(size_t(width) * size_t(height) * 4);
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
            pixels = std::move(out);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &colour);
        glDeleteFramebuffers(1, &fbo);
        ForgetUIContext();
        SDL_GL_DeleteContext(context);
    }
    if (window) SDL_DestroyWindow(window);
    if (previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
    if (startedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return pixels;
}
