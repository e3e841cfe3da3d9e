// The GLES3 side of UI drawing: one shader, one streaming vertex buffer, one draw per texture run.
// Draws into whatever viewport the 3D renderer left (the letterboxed game view) and restores the
// state it changes.
#include "engine/core/Log.h"
#include "engine/render/Display.h"
#include "engine/render/GlInternal.h"
#include "engine/ui/UIBatch.h"

#include <SDL.h>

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

struct Renderer {
    void* context = nullptr;  // the GL context the objects below belong to
    uint32_t displayGeneration = 0;  // the display's count of contexts (a new context may reuse the address)
    uint64_t generation = 0;         // ours: bumped for every new context, textures compare with it
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0, white = 0;
    GLuint fullSize = 0;  // sampler: bilinear from the full-size image, no mipmaps
    GLint uToClip = -1, uTex = -1;
    bool failed = false;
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
bool Draw(const UIBatch& batch, const Matrix4x4& toClip, bool depthTest, Vector2 pixelsPerPoint);
}

bool DrawUIBatch(const UIBatch& batch, Vector2 screen) {
    if (screen.x <= 0 || screen.y <= 0) return false;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Screen points (origin bottom-left) → clip space.
    Matrix4x4 toClip(1.0f);
    toClip[0][0] = 2.0f / screen.x;
    toClip[1][1] = 2.0f / screen.y;
    toClip[3][0] = -1.0f;
    toClip[3][1] = -1.0f;
    return Draw(batch, toClip, false, Vector2(float(viewport[2]) / screen.x, float(viewport[3]) / screen.y));
}

// A world canvas is seen in perspective: its scale on screen varies across it, so it keeps the mipmaps.
bool DrawUIBatch(const UIBatch& batch, const Matrix4x4& toClip, bool depthTest) { return Draw(batch, toClip, depthTest, {0, 0}); }

namespace {
// Sprites and panels are mostly drawn at about the size they were made (the HUD's buttons at 0.7 to 2
// pixels per texel). Up to this step they are sampled from the full-size image only: trilinear filtering
// would change them by a shade at most, and on the CPU rasterizer it costs a third of the HUD's time.
// Text, drawn much smaller than its atlas, keeps the mipmaps that stop it shimmering.
constexpr float kFullSizeUpTo = 1.5f;

bool Draw(const UIBatch& batch, const Matrix4x4& toClip, bool depthTest, Vector2 pixelsPerPoint) {
    void* context = SDL_GL_GetCurrentContext();
    if (!context) return false;
    Renderer& r = R();
    uint32_t displayGeneration = Display::ContextGeneration();
    if (context != r.context || displayGeneration != r.displayGeneration) {
        // A new context (first draw, or the platform recreated it): every GL object must be made again.
        static uint64_t contexts = 0;
        r = Renderer{};
        r.context = context;
        r.displayGeneration = displayGeneration;
        r.generation = ++contexts;
        if (!Setup(r)) r.failed = true;
    }
    if (r.failed) return false;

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
