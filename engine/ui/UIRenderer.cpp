// The GLES3 side of UI drawing: one shader, one streaming vertex buffer, one draw per texture run.
// Draws into whatever viewport the 3D renderer left (the letterboxed game view) and restores the
// state it changes.
#include "engine/core/Log.h"
#include "engine/render/Display.h"
#include "engine/render/GlInternal.h"
#include "engine/ui/UIBatch.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uToClip;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uToClip * vec4(aPos, 0.0, 1.0);
}
)";

const char* kFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUV) * vColor;
}
)";

// The overlay's kept picture. The HUD is mostly still: panels, buttons and labels stay as they are for
// many frames while a few things move (a pulsing ring, the stick's handle). The commands that did not
// change since the frame before are drawn once into a picture of their own (colour premultiplied by
// alpha, so it lays over the view as the layers would have), which then covers the view with a few
// rectangles; the others, and every later command that overlaps one of them, are drawn over it directly,
// so each pixel still sees its layers in the batch's order.
struct OverlayCache {
    // A batch as drawn, its textures told apart by serial (an address may be reused by a later texture).
    struct Copy {
        std::vector<UIVertex> vertices;
        std::vector<uint32_t> indices;
        std::vector<UIBatch::Command> commands;
        std::vector<uint64_t> serials;  // per command, 0 for plain colour
        Vector2 screen{0, 0};
        GLint viewport[4] = {0, 0, 0, 0};
        bool held = false;
    };
    Copy last;                  // the frame before
    Copy picture;               // what `texture` shows: the commands of `inPicture`
    std::vector<bool> inPicture;
    bool rendered = false;
    bool unusable = false;  // a picture could not be drawn in this context: the overlay is always drawn directly
    GLuint framebuffer = 0, texture = 0, nearest = 0;
    int width = 0, height = 0;  // of `texture`
    UIBatch cover;              // rectangles over every pixel the picture's commands may touch
    int framesFromCache = 0;
};

struct Renderer {
    void* context = nullptr;  // the GL context the objects below belong to
    uint32_t displayGeneration = 0;  // the display's count of contexts (a new context may reuse the address)
    uint64_t generation = 0;         // ours: bumped for every new context, textures compare with it
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0, white = 0;
    GLuint fullSize = 0;  // sampler: bilinear from the full-size image, no mipmaps
    GLint uToClip = -1, uTex = -1;
    bool failed = false;
    OverlayCache overlay;
};

Renderer& R() {
    static Renderer r;
    return r;
}

// Fills the bound texture the one way every UI texture is made. Text and sprites are mostly drawn
// smaller than baked (a 56 px atlas for 16 px labels): mipmaps keep them from shimmering. A coverage map
// (the text atlas) goes up as white with that coverage as alpha. One format and one texture state for
// all: the CPU rasterizer compiles its drawing code per texture format and sampling state.
void FillTexture(const uint8_t* pixels, int width, int height, int channels) {
    gl::UploadWithMipmaps(pixels, width, height, channels == 1 ? 1 : 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GLuint Compile(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Debug::LogError(std::string("UI shader does not compile: ") + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool Setup(Renderer& r) {
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader), fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return false;
    r.program = glCreateProgram();
    glAttachShader(r.program, vs);
    glAttachShader(r.program, fs);
    glLinkProgram(r.program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(r.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        Debug::LogError("UI shader does not link");
        return false;
    }
    r.uToClip = glGetUniformLocation(r.program, "uToClip");
    r.uTex = glGetUniformLocation(r.program, "uTex");

    glGenVertexArrays(1, &r.vao);
    glGenBuffers(1, &r.vbo);
    glGenBuffers(1, &r.ibo);
    glBindVertexArray(r.vao);
    glBindBuffer(GL_ARRAY_BUFFER, r.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, rgba)));
    glBindVertexArray(0);

    glGenSamplers(1, &r.fullSize);
    glSamplerParameteri(r.fullSize, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(r.fullSize, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(r.fullSize, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(r.fullSize, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Plain colour samples a white texture made like the sprites (a mip chain, the same filters and
    // edges), so that with the full-size sampler it draws with the sprites' compiled code; a one-level
    // texture would be a third set, compiled once more when the shader cache is empty (about 40 ms).
    const uint8_t white[2 * 2 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    glGenTextures(1, &r.white);
    glBindTexture(GL_TEXTURE_2D, r.white);
    FillTexture(white, 2, 2, 4);
    return true;
}

GLuint Upload(const UITexture& t, const Renderer& r) {
    if (t.glId && t.glGeneration == r.generation) return t.glId;
    if (t.width <= 0 || t.height <= 0 || t.pixels.size() < size_t(t.width) * size_t(t.height) * size_t(t.channels)) return r.white;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    FillTexture(t.pixels.data(), t.width, t.height, t.channels);
    t.glId = id;
    t.glGeneration = r.generation;
    return id;
}

}  // namespace

void ReleaseUITexture(const UITexture& t) {
    const Renderer& r = R();
    if (t.glId && t.glGeneration == r.generation && r.context && SDL_GL_GetCurrentContext() == r.context) glDeleteTextures(1, &t.glId);
    t.glId = 0;
}

namespace {
// `picture` (a kept overlay, colour premultiplied by alpha) instead of each command's texture when not 0.
bool Draw(const UIBatch& batch, const Matrix4x4& toClip, bool depthTest, Vector2 pixelsPerPoint, GLuint picture = 0);

// Screen points (origin bottom-left) → clip space.
Matrix4x4 ScreenToClip(Vector2 screen) {
    Matrix4x4 toClip(1.0f);
    toClip[0][0] = 2.0f / screen.x;
    toClip[1][1] = 2.0f / screen.y;
    toClip[3][0] = -1.0f;
    toClip[3][1] = -1.0f;
    return toClip;
}
}  // namespace

bool DrawUIBatch(const UIBatch& batch, Vector2 screen) {
    if (screen.x <= 0 || screen.y <= 0) return false;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return Draw(batch, ScreenToClip(screen), false, Vector2(float(viewport[2]) / screen.x, float(viewport[3]) / screen.y));
}

// A world canvas is seen in perspective: its scale on screen varies across it, so it keeps the mipmaps.
bool DrawUIBatch(const UIBatch& batch, const Matrix4x4& toClip, bool depthTest) { return Draw(batch, toClip, depthTest, {0, 0}); }

namespace {
// Sprites and panels are mostly drawn at about the size they were made (the HUD's buttons at 0.7 to 2
// pixels per texel). Up to this step they are sampled from the full-size image only: trilinear filtering
// would change them by a shade at most, and on the CPU rasterizer it costs a third of the HUD's time.
// Text, drawn much smaller than its atlas, keeps the mipmaps that stop it shimmering.
constexpr float kFullSizeUpTo = 1.5f;

// The renderer of the current GL context, its objects made on first use; nullptr without a usable one.
Renderer* CurrentRenderer() {
    void* context = SDL_GL_GetCurrentContext();
    if (!context) return nullptr;
    Renderer& r = R();
    uint32_t displayGeneration = Display::ContextGeneration();
    if (context != r.context || displayGeneration != r.displayGeneration) {
        // A new context (first draw, or the platform recreated it): every GL object must be made again.
        static uint64_t contexts = 0;
        int framesFromCache = r.overlay.framesFromCache;
        r = Renderer{};
        r.context = context;
        r.displayGeneration = displayGeneration;
        r.generation = ++contexts;
        r.overlay.framesFromCache = framesFromCache;
        if (!Setup(r)) r.failed = true;
    }
    return r.failed ? nullptr : &r;
}

bool Draw(const UIBatch& batch, const Matrix4x4& toClip, bool depthTest, Vector2 pixelsPerPoint, GLuint picture) {
    Renderer* current = CurrentRenderer();
    if (!current) return false;
    Renderer& r = *current;

    GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE), blend = glIsEnabled(GL_BLEND);
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    GLint program = 0, vao = 0, texture = 0, activeTexture = 0, sampler = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_SAMPLER_BINDING, &sampler);

    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDisable(GL_CULL_FACE);  // a world canvas shows from behind too
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    if (picture)
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);

    glUseProgram(r.program);
    glUniformMatrix4fv(r.uToClip, 1, GL_FALSE, &toClip[0][0]);
    glUniform1i(r.uTex, 0);
    glBindVertexArray(r.vao);
    glBindBuffer(GL_ARRAY_BUFFER, r.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.vertices.size() * sizeof(UIVertex)), batch.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(batch.indices.size() * sizeof(uint32_t)), batch.indices.data(), GL_STREAM_DRAW);

    for (const UIBatch::Command& cmd : batch.commands) {
        GLuint id = r.white;
        bool fullSize = true;
        if (picture) {
            glBindTexture(GL_TEXTURE_2D, picture);
            glBindSampler(0, r.overlay.nearest);
            glDrawElements(GL_TRIANGLES, GLsizei(cmd.indexCount), GL_UNSIGNED_INT, reinterpret_cast<void*>(uintptr_t(cmd.firstIndex) * sizeof(uint32_t)));
            continue;
        }
        if (cmd.texture) {
            id = Upload(*cmd.texture, r);
            fullSize = pixelsPerPoint.x > 0 && batch.TexelsPerPixel(cmd, pixelsPerPoint) <= kFullSizeUpTo;
        }
        glBindTexture(GL_TEXTURE_2D, id);
        glBindSampler(0, fullSize ? r.fullSize : 0);
        glDrawElements(GL_TRIANGLES, GLsizei(cmd.indexCount), GL_UNSIGNED_INT, reinterpret_cast<void*>(uintptr_t(cmd.firstIndex) * sizeof(uint32_t)));
    }

    glBindVertexArray(GLuint(vao));
    glUseProgram(GLuint(program));
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    glBindSampler(0, GLuint(sampler));
    glActiveTexture(GLenum(activeTexture));
    glDepthMask(depthMask);
    if (depth) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (!blend) glDisable(GL_BLEND);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    return true;
}
}  // namespace

// ------------------------------------------------------------------------------------------ overlay
namespace {
using Copy = OverlayCache::Copy;

uint64_t SerialOf(const UIBatch::Command& cmd) { return cmd.texture ? cmd.texture->serial : 0; }

void Keep(Copy& copy, const UIBatch& batch, Vector2 screen, const GLint (&viewport)[4]) {
    copy.vertices = batch.vertices;
    copy.indices = batch.indices;
    copy.commands = batch.commands;
    copy.serials.clear();
    for (const UIBatch::Command& cmd : batch.commands) copy.serials.push_back(SerialOf(cmd));
    copy.screen = screen;
    std::copy(viewport, viewport + 4, copy.viewport);
    copy.held = true;
}

// Whether the copy was taken of a batch of the same commands, for the same screen.
bool SameShape(const Copy& copy, const UIBatch& batch, Vector2 screen, const GLint (&viewport)[4]) {
    return copy.held && copy.screen == screen && std::equal(viewport, viewport + 4, copy.viewport) &&
           copy.commands.size() == batch.commands.size();
}

// Whether command i draws the same triangles with the same texture in both.
bool SameCommand(const Copy& copy, const UIBatch& batch, size_t i) {
    const UIBatch::Command &a = copy.commands[i], &b = batch.commands[i];
    if (a.texture != b.texture || copy.serials[i] != SerialOf(b) || a.indexCount != b.indexCount) return false;
    for (uint32_t k = 0; k < a.indexCount; ++k) {
        const UIVertex& va = copy.vertices[copy.indices[a.firstIndex + k]];
        const UIVertex& vb = batch.vertices[batch.indices[b.firstIndex + k]];
        if (std::memcmp(&va, &vb, sizeof(UIVertex)) != 0) return false;
    }
    return true;
}

struct PixelBox {
    int x0, y0, x1, y1;  // inclusive
    bool Overlaps(const PixelBox& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
};

// Pixels a triangle may touch: one more on each side than it reaches (a pixel counts when its centre
// is inside), clamped to the view.
PixelBox TriangleBox(const std::vector<UIVertex>& vertices, const uint32_t* index, Vector2 pixelsPerPoint, int w, int h) {
    Vector2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (int k = 0; k < 3; ++k) {
        const UIVertex& v = vertices[index[k]];
        Vector2 p{v.x * pixelsPerPoint.x, v.y * pixelsPerPoint.y};
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    auto clampTo = [](float v, int limit) { return int(std::clamp(v, -1.0f, float(limit))); };
    return {clampTo(std::floor(lo.x) - 1, w), clampTo(std::floor(lo.y) - 1, h), clampTo(std::ceil(hi.x) + 1, w),
            clampTo(std::ceil(hi.y) + 1, h)};
}

PixelBox CommandBox(const UIBatch& batch, const UIBatch::Command& cmd, Vector2 pixelsPerPoint, int w, int h) {
    PixelBox box{w, h, -1, -1};
    for (uint32_t i = cmd.firstIndex; i + 2 < cmd.firstIndex + cmd.indexCount; i += 3) {
        PixelBox t = TriangleBox(batch.vertices, &batch.indices[i], pixelsPerPoint, w, h);
        box = {std::min(box.x0, t.x0), std::min(box.y0, t.y0), std::max(box.x1, t.x1), std::max(box.y1, t.y1)};
    }
    return box;
}

// The commands to draw over the picture: those `changed`, and every later one that overlaps one of them.
std::vector<bool> DrawnOver(const UIBatch& batch, std::vector<bool> changed, Vector2 pixelsPerPoint, int w, int h) {
    std::vector<PixelBox> boxes;
    for (const UIBatch::Command& cmd : batch.commands) boxes.push_back(CommandBox(batch, cmd, pixelsPerPoint, w, h));
    for (size_t j = 0; j < boxes.size(); ++j)
        for (size_t i = 0; i < j && !changed[j]; ++i)
            if (changed[i] && boxes[i].Overlaps(boxes[j])) changed[j] = true;
    return changed;
}

// Rectangles, in screen points, that together cover every pixel the picture's commands may touch, without
// overlapping (each pixel must be laid over once). Made of cells of kCell pixels: a few dozen rectangles
// instead of the batch's hundreds of thin triangles.
void Cover(OverlayCache& c, Vector2 pixelsPerPoint) {
    constexpr int kCell = 16;
    const Copy& p = c.picture;
    const int w = p.viewport[2], h = p.viewport[3];
    const int columns = (w + kCell - 1) / kCell, rows = (h + kCell - 1) / kCell;
    std::vector<uint8_t> covered(size_t(columns) * size_t(rows), 0);
    auto cell = [&](int x, int y) -> uint8_t& { return covered[size_t(y) * size_t(columns) + size_t(x)]; };
    for (size_t n = 0; n < p.commands.size(); ++n) {
        if (!c.inPicture[n]) continue;
        const UIBatch::Command& cmd = p.commands[n];
        for (uint32_t i = cmd.firstIndex; i + 2 < cmd.firstIndex + cmd.indexCount; i += 3) {
            PixelBox b = TriangleBox(p.vertices, &p.indices[i], pixelsPerPoint, w, h);
            if (b.x1 < 0 || b.y1 < 0 || b.x0 >= w || b.y0 >= h) continue;
            for (int y = std::max(b.y0, 0) / kCell; y <= std::min(b.y1, h - 1) / kCell; ++y)
                for (int x = std::max(b.x0, 0) / kCell; x <= std::min(b.x1, w - 1) / kCell; ++x) cell(x, y) = 1;
        }
    }
    c.cover.Clear();
    // Runs of covered cells along each row, each grown upwards over the rows that have the same run.
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns;) {
            if (cell(x, y) != 1) {
                ++x;
                continue;
            }
            int end = x;
            while (end + 1 < columns && cell(end + 1, y) == 1) ++end;
            auto sameRun = [&](int row) {
                if ((x > 0 && cell(x - 1, row) == 1) || (end + 1 < columns && cell(end + 1, row) == 1)) return false;
                for (int k = x; k <= end; ++k)
                    if (cell(k, row) != 1) return false;
                return true;
            };
            int top = y;
            while (top + 1 < rows && sameRun(top + 1)) ++top;
            for (int row = y; row <= top; ++row)
                for (int k = x; k <= end; ++k) cell(k, row) = 2;
            float x0 = float(x * kCell), y0 = float(y * kCell);
            float x1 = float(std::min(w, (end + 1) * kCell)), y1 = float(std::min(h, (top + 1) * kCell));
            Vector2 pos[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, uv[4];
            for (int k = 0; k < 4; ++k) {
                uv[k] = {pos[k].x / float(w), pos[k].y / float(h)};
                pos[k] /= pixelsPerPoint;
            }
            c.cover.AddQuad(nullptr, pos, uv, Color(1, 1, 1, 1));
            x = end + 1;
        }
    }
}

// Draws the picture's commands into the kept picture (made or resized as needed), restoring the target,
// viewport and clear colour it found. False when the picture cannot be had.
bool RenderPicture(Renderer& r) {
    OverlayCache& c = r.overlay;
    const Copy& p = c.picture;
    const int w = p.viewport[2], h = p.viewport[3];
    if (w <= 0 || h <= 0) return false;
    if (!c.framebuffer) {
        glGenFramebuffers(1, &c.framebuffer);
        glGenSamplers(1, &c.nearest);
        glSamplerParameteri(c.nearest, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glSamplerParameteri(c.nearest, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(c.nearest, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(c.nearest, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    GLint target = 0, texture = 0;
    GLfloat clearColor[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    if (!c.texture || c.width != w || c.height != h) {
        if (c.texture) glDeleteTextures(1, &c.texture);
        glGenTextures(1, &c.texture);
        glBindTexture(GL_TEXTURE_2D, c.texture);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
        glBindTexture(GL_TEXTURE_2D, GLuint(texture));
        c.width = w;
        c.height = h;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, c.framebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, c.texture, 0);
    Vector2 pixelsPerPoint{float(w) / p.screen.x, float(h) / p.screen.y};
    bool ok = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        glViewport(0, 0, w, h);
        GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        if (scissor) glEnable(GL_SCISSOR_TEST);
        UIBatch kept;
        kept.vertices = p.vertices;
        kept.indices = p.indices;
        for (size_t n = 0; n < p.commands.size(); ++n)
            if (c.inPicture[n]) kept.commands.push_back(p.commands[n]);
        ok = Draw(kept, ScreenToClip(p.screen), false, pixelsPerPoint);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(target));
    glViewport(p.viewport[0], p.viewport[1], p.viewport[2], p.viewport[3]);
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    if (!ok) {
        Debug::LogWarning("UI: the overlay's kept picture cannot be drawn; the overlay is drawn directly from now on");
        return false;
    }
    Cover(c, pixelsPerPoint);
    return true;
}
}  // namespace

bool DrawUIOverlay(const UIBatch& batch, Vector2 screen) {
    if (screen.x <= 0 || screen.y <= 0) return false;
    Renderer* current = CurrentRenderer();
    if (!current) return false;
    Renderer& r = *current;
    OverlayCache& c = r.overlay;
    if (c.unusable) return DrawUIBatch(batch, screen);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int w = viewport[2], h = viewport[3];
    const Vector2 pixelsPerPoint{float(w) / screen.x, float(h) / screen.y};
    const size_t n = batch.commands.size();

    // What changed since the frame before, and what the kept picture could be made of now.
    std::vector<bool> changed(n, true);
    if (SameShape(c.last, batch, screen, viewport))
        for (size_t i = 0; i < n; ++i) changed[i] = !SameCommand(c.last, batch, i);
    std::vector<bool> over = DrawnOver(batch, changed, pixelsPerPoint, w, h);
    Keep(c.last, batch, screen, viewport);

    // The picture serves while its commands are as it shows them and none of them has to be drawn over
    // something that changed; it is made again when more of the batch could be in it.
    bool serves = c.rendered && SameShape(c.picture, batch, screen, viewport);
    if (serves) {
        std::vector<bool> stale(n);
        for (size_t i = 0; i < n; ++i) stale[i] = !c.inPicture[i] || !SameCommand(c.picture, batch, i);
        std::vector<bool> overPicture = DrawnOver(batch, stale, pixelsPerPoint, w, h);
        for (size_t i = 0; i < n && serves; ++i) serves = !(c.inPicture[i] && overPicture[i]);
        for (size_t i = 0; i < n && serves; ++i) serves = !(!over[i] && !c.inPicture[i]);  // a still command left out
        if (serves) over = std::move(overPicture);
    }
    if (!serves) {
        if (std::all_of(over.begin(), over.end(), [](bool v) { return v; })) return DrawUIBatch(batch, screen);
        Keep(c.picture, batch, screen, viewport);
        c.inPicture.assign(n, false);
        for (size_t i = 0; i < n; ++i) c.inPicture[i] = !over[i];
        c.rendered = RenderPicture(r);
        if (!c.rendered) {
            c.unusable = true;
            return DrawUIBatch(batch, screen);
        }
    }
    ++c.framesFromCache;
    bool drawn = Draw(c.cover, ScreenToClip(screen), false, pixelsPerPoint, c.texture);
    UIBatch live;
    for (size_t i = 0; i < n; ++i)
        if (over[i]) live.commands.push_back(batch.commands[i]);
    if (!live.commands.empty()) {
        live.vertices = batch.vertices;
        live.indices = batch.indices;
        drawn = Draw(live, ScreenToClip(screen), false, pixelsPerPoint) && drawn;
    }
    return drawn;
}

int UIOverlayFramesFromCache() { return R().overlay.framesFromCache; }
