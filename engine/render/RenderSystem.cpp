// The 3D pass: component registries, the shader, instanced drawing, static batches and lines.
//
// [SECTION] registries and component bodies
// [SECTION] shader
// [SECTION] static batching
// [SECTION] frame: collect, group, draw
// [SECTION] install
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <tuple>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/GlInternal.h"
#include "engine/render/Render.h"

// ---------------------------------------------------------------------------------------------------
// [SECTION] registries and component bodies
namespace {
uint64_t g_serial = 0;

// Drawn where a renderer names no material.
std::shared_ptr<Material>& FallbackMaterial() {
    static std::shared_ptr<Material> m = Material::Default();
    return m;
}

// Enabled components in the order they were enabled. A room unload disables hundreds of renderers at
// once, so removal only leaves a hole (found through the index) and the list closes up when it is next read.
template <class T>
class Registry {
public:
    void Add(T* t) {
        if (!_index.emplace(t, _slots.size()).second) return;
        _slots.push_back(t);
    }
    void Remove(T* t) {
        auto it = _index.find(t);
        if (it == _index.end()) return;
        _slots[it->second] = nullptr;
        _index.erase(it);
        ++_holes;
    }
    const std::vector<T*>& items() {
        if (_holes) {
            _slots.erase(std::remove(_slots.begin(), _slots.end(), nullptr), _slots.end());
            for (size_t i = 0; i < _slots.size(); ++i) _index[_slots[i]] = i;
            _holes = 0;
        }
        return _slots;
    }

private:
    std::vector<T*> _slots;
    std::unordered_map<T*, size_t> _index;
    size_t _holes = 0;
};
Registry<MeshRenderer>& Renderers() {
    static Registry<MeshRenderer> r;
    return r;
}
Registry<Light>& Lights() {
    static Registry<Light> r;
    return r;
}
Registry<Camera>& Cameras() {
    static Registry<Camera> r;
    return r;
}
Registry<LineRenderer>& Lines() {
    static Registry<LineRenderer> r;
    return r;
}
}  // namespace

void RenderSettings::Reset() {
    ambientLight = {0.42f, 0.44f, 0.5f, 1};
    ambientIntensity = 1;
    reflectionIntensity = 1;
    reflectionBounces = 1;
}

MeshRenderer::MeshRenderer() : _serial(++g_serial) { _receivesUpdates = false; }
MeshRenderer::~MeshRenderer() { Renderers().Remove(this); }
void MeshRenderer::OnEnable() { Renderers().Add(this); }
void MeshRenderer::OnDisable() { Renderers().Remove(this); }

Material* MeshRenderer::sharedMaterial() const { return _materials.empty() ? nullptr : _materials[0].get(); }

Material* MeshRenderer::material() {
    if (!_ownsFirstMaterial || _materials.empty() || !_materials[0].get()) {
        Material* source = _materials.empty() ? nullptr : _materials[0].get();
        SetSharedMaterial(source ? source->Clone() : Material::Default());
        _ownsFirstMaterial = true;
    }
    return _materials[0].get();
}

std::vector<std::shared_ptr<Material>> MeshRenderer::sharedMaterials() const {
    std::vector<std::shared_ptr<Material>> out;
    for (const auto& m : _materials) out.push_back(m.shared());
    return out;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (_materials.empty()) _materials.emplace_back();
    _materials[0] = AssetRef<Material>(std::move(m));
    _ownsFirstMaterial = false;
    ++_materialsVersion;
}

void MeshRenderer::SetSharedMaterial(int index, std::shared_ptr<Material> m) {
    if (index < 0 || index >= int(_materials.size())) {
        Debug::LogError("MeshRenderer on \"" + gameObject()->name + "\": no material at index " + std::to_string(index) +
                        " (it has " + std::to_string(_materials.size()) + ")");
        return;
    }
    _materials[size_t(index)] = AssetRef<Material>(std::move(m));
    if (index == 0) _ownsFirstMaterial = false;
    ++_materialsVersion;
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> list) {
    _materials.clear();
    for (auto& m : list) _materials.emplace_back(std::move(m));
    _ownsFirstMaterial = false;
    ++_materialsVersion;
}

Bounds MeshRenderer::bounds() const {
    Mesh* m = mesh.get();
    if (!m) return {transform()->position(), {0, 0, 0}};
    Matrix4x4 world = transform()->localToWorldMatrix();
    const Bounds& local = m->bounds();
    Vector3 centre = Vector3(world * Vector4(local.center, 1));
    Vector3 extents{0, 0, 0};
    for (int axis = 0; axis < 3; ++axis) extents += glm::abs(Vector3(world[axis])) * local.extents[axis];
    return {centre, extents};
}

Light::Light() : _serial(++g_serial) { _receivesUpdates = false; }
Light::~Light() { Lights().Remove(this); }
void Light::OnEnable() { Lights().Add(this); }
void Light::OnDisable() { Lights().Remove(this); }

namespace {
Vector2Int CurrentViewSize() {
    return Display::IsOpen() ? Display::ViewSize() : Vector2Int(Display::kDefaultWidth, Display::kDefaultHeight);
}
}  // namespace

Camera::Camera() : _serial(++g_serial) { _receivesUpdates = false; }
Camera::~Camera() { Cameras().Remove(this); }
void Camera::OnEnable() { Cameras().Add(this); }
void Camera::OnDisable() { Cameras().Remove(this); }

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : Cameras().items())
        if (!c->IsDestroyPending() && !c->gameObject()->IsDestroyPending() && (!best || c->_serial < best->_serial)) best = c;
    return best;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    Vector3 eye = transform()->position();
    return glm::lookAtLH(eye, eye + transform()->forward(), transform()->up());
}

Matrix4x4 Camera::projectionMatrix(float aspect) const {
    float nearPlane = std::max(nearClipPlane, 1e-3f);
    float farPlane = std::max(farClipPlane, nearPlane + 1e-3f);
    float fov = Mathf::Clamp(fieldOfView, 1.0f, 179.0f);
    return glm::perspectiveLH_NO(fov * Mathf::Deg2Rad, aspect > 0 ? aspect : Display::kAspect, nearPlane, farPlane);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector2Int size = CurrentViewSize();
    Vector4 view = worldToCameraMatrix() * Vector4(world, 1);
    Vector4 clip = projectionMatrix(float(size.x) / float(size.y)) * view;
    float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    Vector2 ndc{clip.x / w, clip.y / w};
    return {(ndc.x * 0.5f + 0.5f) * float(size.x), (ndc.y * 0.5f + 0.5f) * float(size.y), view.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    // Perspective keeps view-space x / z and y / z fixed along a pixel's ray, so the view-space point at
    // depth z is the pixel's normalised device position scaled by the projection's focal terms.
    Vector2Int size = CurrentViewSize();
    Matrix4x4 projection = projectionMatrix(float(size.x) / float(size.y));
    Vector2 ndc{screen.x / float(size.x) * 2 - 1, screen.y / float(size.y) * 2 - 1};
    Vector3 view{ndc.x * screen.z / projection[0][0], ndc.y * screen.z / projection[1][1], screen.z};
    return Vector3(glm::inverse(worldToCameraMatrix()) * Vector4(view, 1));
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    Vector3 origin = transform()->position();
    Vector3 through = ScreenToWorldPoint({screen.x, screen.y, 1});
    return {origin, glm::normalize(through - origin)};
}

LineRenderer::LineRenderer() : _serial(++g_serial) { _receivesUpdates = false; }
LineRenderer::~LineRenderer() { Lines().Remove(this); }
void LineRenderer::OnEnable() { Lines().Add(this); }
void LineRenderer::OnDisable() { Lines().Remove(this); }

void LineRenderer::SetPosition(int index, const Vector3& p) {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("LineRenderer on \"" + gameObject()->name + "\": no point " + std::to_string(index) + " (it has " +
                        std::to_string(positionCount()) + ")");
        return;
    }
    positions[size_t(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {0, 0, 0};
    return positions[size_t(index)];
}

Material* LineRenderer::material() {
    if (!_ownsMaterial || !_material.get()) {
        Material* source = _material.get();
        _material = AssetRef<Material>(source ? source->Clone() : Material::Default());
        _ownsMaterial = true;
    }
    return _material.get();
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] shader
namespace {
constexpr int kMaxDirectional = 2;
constexpr int kMaxPoint = 8;

// The look: soft light for clean flat-shaded primitives. Wrapped diffuse ((n·l + 0.3) / 1.3, so faces
// turned a little away still catch some light), a sky-over-ground tint of the ambient so up- and
// side-facing faces read apart, no specular, and a soft shoulder instead of a hard clip so pale floors
// keep their shading under full light.
//
// Ambient and directional light have no term that varies across a flat face, so they are evaluated per
// vertex: identical on flat faces, and on the smooth primitives a diffuse-only gradient that Gouraud
// interpolation reproduces closely. Point lights change across a face (a lamp's pool on the floor) and
// are evaluated per pixel. On llvmpipe this halves the fragment cost of a room. Variants are compiled
// per light count and surface kind; each light is written out with constant indices, because llvmpipe
// turns loops over uniform arrays into slow gathers.
//
// The rooms' walls, floors and doors are palette meshes: every triangle samples one texel. Their texel is
// read once per vertex (TEXTURED 2), the same colour a per-pixel lookup gives, without a filtered texture
// lookup for each of the many pixels they cover; other textured surfaces sample per pixel (TEXTURED 1).
//
// Without point lights or a per-pixel texture nothing varies across a flat face at all, so the whole
// colour (light, soft shoulder, emission) is made per vertex and the pixels only take it up
// (PER_VERTEX_COLOUR): the same picture on flat faces, and on the smooth primitives a shoulder applied
// before the interpolation instead of after, which differs by less than a shade.
const char* kLightingCommon = R"(
#define PER_VERTEX_COLOUR (POINT_COUNT == 0 && TEXTURED != 1)
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform vec3 uDirectionalToLight[2];
uniform vec3 uDirectionalColor[2];
uniform vec4 uPointPositionRange[8];  // w: 1 / range²
uniform vec3 uPointColor[8];
#define WRAP(d) max((d) * 0.76923 + 0.23077, 0.0)
#define DIRECTIONAL(i) light += uDirectionalColor[i] * WRAP(dot(n, uDirectionalToLight[i]));
#define SHOULDER(rgb) (min(rgb, 0.8) + max(rgb - 0.8, 0.0) * 0.2 / (max(rgb - 0.8, 0.0) + 0.2))
#define POINT(i) { \
        vec3 toLight = uPointPositionRange[i].xyz - vWorld; \
        float d2 = dot(toLight, toLight); \
        float falloff = clamp(1.0 - d2 * uPointPositionRange[i].w, 0.0, 1.0); \
        light += uPointColor[i] * (WRAP(dot(n, toLight) * inversesqrt(max(d2, 1e-8))) * falloff * falloff); }
)";

const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;
#if PER_VERTEX_COLOUR
out vec4 vColour;
#else
#if !UNLIT
out vec3 vLight;
#endif
#if POINT_COUNT > 0
out vec3 vWorld;
out vec3 vNormal;
#endif
#endif
#if TEXTURED == 1
out vec2 vUv;
#elif TEXTURED == 2
uniform sampler2D uTexture;
#if !PER_VERTEX_COLOUR
flat out vec4 vTexel;
#endif
#endif
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
#if !UNLIT
    vec3 n = normalize(mat3(aNormal0, aNormal1, aNormal2) * aNormal);
    vec3 light = uAmbient * (0.8 + 0.2 * n.y);
#if DIRECTIONAL_COUNT > 0
    DIRECTIONAL(0)
#endif
#if DIRECTIONAL_COUNT > 1
    DIRECTIONAL(1)
#endif
#endif
#if TEXTURED == 1
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#elif TEXTURED == 2
    vec4 texel = textureLod(uTexture, aUv * uUvTransform.xy + uUvTransform.zw, 0.0);
#endif
#if PER_VERTEX_COLOUR
    vec4 base = uColor;
#if TEXTURED == 2
    base *= texel;
#endif
#if UNLIT
    vColour = vec4(base.rgb + uEmission, base.a);
#else
    vColour = vec4(SHOULDER(base.rgb * light) + uEmission, base.a);
#endif
#else
#if !UNLIT
    vLight = light;
#endif
#if POINT_COUNT > 0
    vWorld = world.xyz;
    vNormal = n;
#endif
#if TEXTURED == 2
    vTexel = texel;
#endif
#endif
    gl_Position = uViewProjection * world;
}
)";

const char* kFragmentShader = R"(
out vec4 fragColor;
#if PER_VERTEX_COLOUR
in vec4 vColour;
void main() { fragColor = vColour; }
#else
uniform sampler2D uTexture;
#if !UNLIT
in vec3 vLight;
#endif
#if POINT_COUNT > 0
in vec3 vWorld;
in vec3 vNormal;
#endif
#if TEXTURED == 1
in vec2 vUv;
#elif TEXTURED == 2
flat in vec4 vTexel;
#endif
void main() {
    vec4 base = uColor;
#if TEXTURED == 1
    base *= texture(uTexture, vUv);
#elif TEXTURED == 2
    base *= vTexel;
#endif
    vec3 rgb = base.rgb;
#if !UNLIT
    vec3 light = vLight;
#if POINT_COUNT > 0
    vec3 n = normalize(vNormal);
#endif
#if POINT_COUNT > 0
    POINT(0)
#endif
#if POINT_COUNT > 1
    POINT(1)
#endif
#if POINT_COUNT > 2
    POINT(2)
#endif
#if POINT_COUNT > 3
    POINT(3)
#endif
#if POINT_COUNT > 4
    POINT(4)
#endif
#if POINT_COUNT > 5
    POINT(5)
#endif
#if POINT_COUNT > 6
    POINT(6)
#endif
#if POINT_COUNT > 7
    POINT(7)
#endif
    rgb = SHOULDER(rgb * light);
#endif
    fragColor = vec4(rgb + uEmission, base.a);
}
#endif
)";

struct Shader {
    GLuint program = 0;
    uint64_t frame = 0;  // the frame whose camera and lights were last uploaded
    GLint viewProjection, uvTransform, color, emission, texture, ambient;
    GLint directionalToLight, directionalColor, pointPositionRange, pointColor;
};

struct FrameLights {
    int directionalCount = 0, pointCount = 0;
    float ambient[3] = {0, 0, 0};
    float toLight[kMaxDirectional * 3] = {0}, directionalColor[kMaxDirectional * 3] = {0};
    float positionRange[kMaxPoint * 4] = {0}, pointColor[kMaxPoint * 3] = {0};
};

struct GpuState {
    std::map<int, Shader> programs;
    const Shader* current = nullptr;
    GLuint vao = 0;
    GLuint instanceBuffer = 0;
    uint32_t generation = 0;
    uint64_t frame = 0;
    Matrix4x4 viewProjection{1};
    FrameLights lights;
};
GpuState& Gpu() {
    static GpuState g;
    return g;
}

bool EnsureGpu() {
    auto& g = Gpu();
    if (g.generation == Display::ContextGeneration() && g.vao) return true;
    g = GpuState{};
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.instanceBuffer);
    g.generation = Display::ContextGeneration();
    return true;
}

// The program for this frame's light counts and the surface kind, uploading the frame's camera and
// lights the first time it is used in a frame. Nullptr when it does not compile (logged once).
enum class Texturing { None = 0, PerPixel = 1, PerTriangle = 2 };

const Shader* UseProgram(Texturing texturing, bool unlit) {
    auto& g = Gpu();
    const FrameLights& l = g.lights;
    // Point-light counts share variants (0, 1, 2, 4, 8; the unused slots have no colour): every new
    // variant costs a compile of about 0.1 s on llvmpipe, a visible hitch when a lamp switches on.
    int points = l.pointCount <= 2 ? l.pointCount : (l.pointCount <= 4 ? 4 : kMaxPoint);
    int key = int(texturing) | (unlit ? 4 : 0) | (l.directionalCount << 3) | (points << 5);
    if (unlit) key &= 7;  // unlit surfaces ignore the lights
    auto it = g.programs.find(key);
    if (it == g.programs.end()) {
        std::string defines = "#version 300 es\n#define TEXTURED " + std::to_string(int(texturing)) + "\n#define UNLIT " +
                              std::to_string(unlit ? 1 : 0) + "\n#define DIRECTIONAL_COUNT " +
                              std::to_string(unlit ? 0 : l.directionalCount) + "\n#define POINT_COUNT " +
                              std::to_string(unlit ? 0 : points) + "\n";
        std::string vertex = defines + kLightingCommon + kVertexShader;
        std::string fragment = defines + "precision highp float;\n" + kLightingCommon + kFragmentShader;
        Shader s;
        s.program = gl::BuildProgram("surface", vertex.c_str(), fragment.c_str());
        if (s.program) {
            GLuint p = s.program;
            s.viewProjection = glGetUniformLocation(p, "uViewProjection");
            s.uvTransform = glGetUniformLocation(p, "uUvTransform");
            s.color = glGetUniformLocation(p, "uColor");
            s.emission = glGetUniformLocation(p, "uEmission");
            s.texture = glGetUniformLocation(p, "uTexture");
            s.ambient = glGetUniformLocation(p, "uAmbient");
            s.directionalToLight = glGetUniformLocation(p, "uDirectionalToLight");
            s.directionalColor = glGetUniformLocation(p, "uDirectionalColor");
            s.pointPositionRange = glGetUniformLocation(p, "uPointPositionRange");
            s.pointColor = glGetUniformLocation(p, "uPointColor");
        }
        it = g.programs.emplace(key, s).first;
    }
    Shader& s = it->second;
    if (!s.program) return nullptr;
    if (g.current != &s) {
        glUseProgram(s.program);
        g.current = &s;
    }
    if (s.frame != g.frame) {
        s.frame = g.frame;
        glUniformMatrix4fv(s.viewProjection, 1, GL_FALSE, &g.viewProjection[0][0]);
        glUniform1i(s.texture, 0);
        glUniform3fv(s.ambient, 1, l.ambient);
        glUniform3fv(s.directionalToLight, kMaxDirectional, l.toLight);
        glUniform3fv(s.directionalColor, kMaxDirectional, l.directionalColor);
        glUniform4fv(s.pointPositionRange, kMaxPoint, l.positionRange);
        glUniform3fv(s.pointColor, kMaxPoint, l.pointColor);
    }
    return &s;
}

// Per instance: model matrix (16 floats) and normal matrix (9 floats).
struct InstanceData {
    float model[16];
    float normal[9];
};
static_assert(sizeof(InstanceData) == 25 * sizeof(float));

InstanceData MakeInstance(const Matrix4x4& model) {
    InstanceData d;
    const float* m = &model[0][0];
    std::copy(m, m + 16, d.model);
    glm::mat3 n = glm::inverseTranspose(glm::mat3(model));
    const float* np = &n[0][0];
    std::copy(np, np + 9, d.normal);
    return d;
}

void BindGeometry(GLuint vertexBuffer, GLuint indexBuffer, GLintptr instanceOffset) {
    auto& g = Gpu();
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceBuffer);
    const GLsizei istride = sizeof(InstanceData);
    for (int i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(GLuint(3 + i));
        glVertexAttribPointer(GLuint(3 + i), 4, GL_FLOAT, GL_FALSE, istride,
                              reinterpret_cast<void*>(instanceOffset + GLintptr(i * 4 * sizeof(float))));
        glVertexAttribDivisor(GLuint(3 + i), 1);
    }
    for (int i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(GLuint(7 + i));
        glVertexAttribPointer(GLuint(7 + i), 3, GL_FLOAT, GL_FALSE, istride,
                              reinterpret_cast<void*>(instanceOffset + GLintptr((16 + i * 3) * sizeof(float))));
        glVertexAttribDivisor(GLuint(7 + i), 1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
}

// Picks the program and sets the material's values for drawing `mesh` (nullptr: geometry made per frame);
// false when no program is available.
bool ApplyMaterial(const Material& m, const Mesh* mesh, int submesh, bool forceUnlit) {
    Texture* tex = m.mainTexture.get();
    unsigned handle = tex ? tex->GlHandle() : 0;
    Texturing texturing = !handle ? Texturing::None
                          : mesh && mesh->OneUvPerTriangle(submesh) ? Texturing::PerTriangle
                                                                    : Texturing::PerPixel;
    const Shader* s = UseProgram(texturing, m.unlit || forceUnlit);
    if (!s) return false;
    glUniform4f(s->color, m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform3f(s->emission, m.emissionColor.r, m.emissionColor.g, m.emissionColor.b);
    glUniform4f(s->uvTransform, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x, m.mainTextureOffset.y);
    if (handle) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, handle);
    }
    return true;
}

void SetBlending(bool transparent) {
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}
}  // namespace

namespace gl {
GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
    auto compile = [&](GLenum type, const char* source) -> GLuint {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {0};
            glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
            Debug::LogError(std::string("Shader \"") + name + "\" does not compile: " + log);
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetProgramInfoLog(program, sizeof(log) - 1, nullptr, log);
        Debug::LogError(std::string("Shader \"") + name + "\" does not link: " + log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

void CheckErrors(const char* where) {
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        Debug::LogError(std::string("GL error ") + std::to_string(e) + " in " + where);
}
}  // namespace gl

// ---------------------------------------------------------------------------------------------------
// [SECTION] static batching
namespace {
struct BatchMember {
    Ref<MeshRenderer> renderer;
    uint64_t transformVersion = 0;
    uint64_t materialsVersion = 0;
};
struct BatchPart {
    std::shared_ptr<Material> material;
    std::shared_ptr<Mesh> mesh;  // world space, one submesh
    float largest = 0;           // bounding area of its largest object: parts draw small to large
};
struct BatchGroup {
    int id = 0;
    Ref<GameObject> root;
    std::vector<BatchMember> members;
    std::vector<BatchPart> parts;
};
struct BatchState {
    std::vector<BatchGroup> groups;
    int nextId = 1;
};
BatchState& Batches() {
    static BatchState b;
    return b;
}

void Dissolve(BatchGroup& group) {
    for (auto& m : group.members)
        if (MeshRenderer* r = m.renderer.get(); r && r->_staticBatch == group.id) r->_staticBatch = 0;
    group.members.clear();
    group.parts.clear();
}

bool StillValid(const BatchGroup& group) {
    if (!group.root) return false;
    for (const auto& m : group.members) {
        MeshRenderer* r = m.renderer.get();
        if (!r || r->IsDestroyPending() || !r->isActiveAndEnabled() || r->gameObject()->IsDestroyPending()) return false;
        if (r->transform()->version() != m.transformVersion || r->materialsVersion() != m.materialsVersion) return false;
    }
    return true;
}

// Checks every batch once per frame; a batch whose objects changed is dissolved.
void RefreshBatches() {
    auto& groups = Batches().groups;
    for (auto& g : groups)
        if (!StillValid(g)) Dissolve(g);
    groups.erase(std::remove_if(groups.begin(), groups.end(), [](const BatchGroup& g) { return g.parts.empty(); }), groups.end());
}

int CombineRenderers(const std::vector<MeshRenderer*>& renderers, GameObject* root) {
    RefreshBatches();
    struct Pending {
        std::vector<MeshVertex> vertices;
        std::vector<uint32_t> indices;
    };
    std::map<Material*, std::pair<std::shared_ptr<Material>, Pending>> byMaterial;
    std::map<Material*, float> largest;
    std::vector<Material*> order;
    BatchGroup group;
    group.id = Batches().nextId++;
    group.root = Ref<GameObject>(root);
    constexpr uint32_t kUnmapped = ~0u;
    std::vector<uint32_t> remap;
    for (MeshRenderer* r : renderers) {
        if (!r || !r->isActiveAndEnabled() || r->IsDestroyPending()) continue;
        Mesh* mesh = r->mesh.get();
        if (!mesh) continue;
        if (r->_staticBatch) {
            // Already in a batch: leave it there rather than drawing it twice.
            continue;
        }
        auto materials = r->sharedMaterials();
        bool transparent = false;
        for (auto& m : materials) transparent = transparent || (m && m->transparent);
        if (transparent) continue;  // transparent objects must be sorted each frame; they stay single
        int subs = mesh->subMeshCount();
        if (subs == 0) continue;
        Matrix4x4 model = r->transform()->localToWorldMatrix();
        glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
        bool mirrored = glm::determinant(glm::mat3(model)) < 0;
        Vector3 e = r->bounds().extents;
        float area = e.x * e.y + e.y * e.z + e.x * e.z;
        // As when drawn alone: material i colours submesh i, extra materials draw the last submesh again,
        // and with no material at all every submesh shows in the default one.
        int draws = materials.empty() ? subs : int(materials.size());
        for (int slot = 0; slot < draws; ++slot) {
            int sub = std::min(slot, subs - 1);
            std::shared_ptr<Material> m = materials.empty() ? nullptr : materials[size_t(slot)];
            if (!m) m = FallbackMaterial();
            auto [it, inserted] = byMaterial.try_emplace(m.get(), m, Pending{});
            if (inserted) order.push_back(m.get());
            largest[m.get()] = std::max(largest[m.get()], area);
            Pending& p = it->second.second;
            const auto& src = mesh->submeshes()[size_t(sub)];
            // Source vertex → merged vertex, for the vertices this submesh uses (a flat table: a room
            // merges thousands of small meshes per build).
            remap.assign(mesh->vertices().size(), kUnmapped);
            p.indices.reserve(p.indices.size() + src.size());
            for (size_t i = 0; i < src.size(); ++i) {
                uint32_t index = src[i];
                uint32_t& merged = remap[index];
                if (merged == kUnmapped) {
                    MeshVertex v = mesh->vertices()[index];
                    v.position = Vector3(model * Vector4(v.position, 1));
                    v.normal = VectorMath::Normalized(normalMatrix * v.normal);
                    merged = uint32_t(p.vertices.size());
                    p.vertices.push_back(v);
                }
                p.indices.push_back(merged);
            }
            // A mirroring scale flips the winding; turn the triangles back so they face outwards.
            if (mirrored)
                for (size_t i = p.indices.size() - src.size(); i + 2 < p.indices.size(); i += 3)
                    std::swap(p.indices[i + 1], p.indices[i + 2]);
        }
        group.members.push_back({Ref<MeshRenderer>(r), r->transform()->version(), r->materialsVersion()});
        r->_staticBatch = group.id;
    }
    for (Material* key : order) {
        auto& [material, pending] = byMaterial[key];
        group.parts.push_back({material,
                               std::make_shared<Mesh>("Combined " + material->name, std::move(pending.vertices),
                                                      std::vector<std::vector<uint32_t>>{std::move(pending.indices)}),
                               largest[key]});
    }
    std::stable_sort(group.parts.begin(), group.parts.end(),
                     [](const BatchPart& a, const BatchPart& b) { return a.largest < b.largest; });
    int made = int(group.parts.size());
    if (made > 0)
        Batches().groups.push_back(std::move(group));
    else
        Dissolve(group);
    return made;
}

void CollectStatic(GameObject* go, bool staticAbove, std::vector<MeshRenderer*>& out) {
    bool isStatic = staticAbove || go->isStatic;
    if (isStatic)
        for (MeshRenderer* r : go->GetComponents<MeshRenderer>()) out.push_back(r);
    for (Transform* child : go->transform()->children()) CollectStatic(child->gameObject(), isStatic, out);
}
}  // namespace

int StaticBatching::Combine(GameObject* root) {
    if (!root) return 0;
    std::vector<MeshRenderer*> renderers;
    CollectStatic(root, false, renderers);
    return CombineRenderers(renderers, root);
}

int StaticBatching::Combine(const std::vector<GameObject*>& objects, GameObject* root) {
    std::vector<MeshRenderer*> renderers;
    for (GameObject* go : objects)
        if (go)
            for (MeshRenderer* r : go->GetComponents<MeshRenderer>()) renderers.push_back(r);
    return CombineRenderers(renderers, root);
}

int StaticBatching::BatchCount() {
    RefreshBatches();
    int count = 0;
    for (const auto& g : Batches().groups) count += int(g.parts.size());
    return count;
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] frame: collect, group, draw
namespace {
RenderSystem::FrameStats g_stats;

struct DrawKey {
    Mesh* mesh;
    Material* material;
    int submesh;
    bool kept;  // drawn into the kept picture of the still scene
    bool operator==(const DrawKey&) const = default;
};
struct DrawKeyHash {
    size_t operator()(const DrawKey& k) const {
        return std::hash<const void*>()(k.mesh) ^ (std::hash<const void*>()(k.material) * 31u) ^ size_t(k.submesh) ^
               (size_t(k.kept) << 20);
    }
};
struct TransparentItem {
    Mesh* mesh;
    Material* material;
    int submesh;
    float distance;
    InstanceData instance;
};

// A renderer in view this frame.
struct VisibleRenderer {
    MeshRenderer* renderer;
    Mesh* mesh;  // the stand-in for its size on screen
    float distance, area;
    InstanceData instance;
    bool opaque;     // every material of it
    bool inPicture;  // shown by the kept picture (or drawn into the one made this frame)
};

struct FrameScratch {
    std::vector<VisibleRenderer> visible;
    std::vector<TransparentItem> transparent;
    std::vector<InstanceData> upload;
    std::vector<MeshVertex> lineVertices;
};
FrameScratch& Scratch() {
    static FrameScratch s;
    return s;
}

void GatherLights(const Vector3& cameraPosition) {
    FrameLights& out = Gpu().lights;
    out = FrameLights{};
    Color ambient = RenderSettings::ambientLight;
    float ai = std::max(RenderSettings::ambientIntensity, 0.0f);
    out.ambient[0] = ambient.r * ai, out.ambient[1] = ambient.g * ai, out.ambient[2] = ambient.b * ai;

    std::vector<Light*> directional, point;
    for (Light* l : Lights().items()) {
        if (l->IsDestroyPending() || l->intensity <= 0) continue;
        (l->type == LightType::Point ? point : directional).push_back(l);
    }
    auto bySerial = [](Light* a, Light* b) { return a->_serial < b->_serial; };
    std::sort(directional.begin(), directional.end(), bySerial);
    out.directionalCount = std::min(int(directional.size()), kMaxDirectional);
    for (int i = 0; i < out.directionalCount; ++i) {
        Light* l = directional[size_t(i)];
        Vector3 d = -l->transform()->forward();
        Color c = l->color;
        for (int k = 0; k < 3; ++k) {
            out.toLight[i * 3 + k] = d[k];
            out.directionalColor[i * 3 + k] = (&c.r)[k] * l->intensity;
        }
    }
    // The lights nearest the camera matter most on screen; ties go by creation order.
    std::sort(point.begin(), point.end(), [&](Light* a, Light* b) {
        float da = VectorMath::SqrMagnitude(a->transform()->position() - cameraPosition);
        float db = VectorMath::SqrMagnitude(b->transform()->position() - cameraPosition);
        return da != db ? da < db : a->_serial < b->_serial;
    });
    out.pointCount = std::min(int(point.size()), kMaxPoint);
    for (int i = 0; i < out.pointCount; ++i) {
        Light* l = point[size_t(i)];
        Vector3 p = l->transform()->position();
        Color c = l->color;
        for (int k = 0; k < 3; ++k) {
            out.positionRange[i * 4 + k] = p[k];
            out.pointColor[i * 3 + k] = (&c.r)[k] * l->intensity;
        }
        float range = std::max(l->range, 1e-3f);
        out.positionRange[i * 4 + 3] = 1.0f / (range * range);  // the shader wants 1 / range²
    }
}

void DrawMeshInstances(Mesh& mesh, int submesh, GLintptr instanceOffset, GLsizei count, bool counted = true) {
    const auto& gpu = mesh.Upload();
    if (submesh >= int(gpu.ranges.size())) return;
    auto [first, indexCount] = gpu.ranges[size_t(submesh)];
    if (indexCount == 0) return;
    BindGeometry(gpu.vertexBuffer, gpu.indexBuffer, instanceOffset);
    glDrawElementsInstanced(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(uintptr_t(first) * sizeof(uint32_t)), count);
    if (!counted) return;
    ++g_stats.drawCalls;
    g_stats.triangles += int64_t(indexCount / 3) * count;
}

void BuildLine(LineRenderer& line, const Vector3& cameraPosition, std::vector<MeshVertex>& out, std::vector<uint32_t>& indices) {
    size_t n = line.positions.size();
    if (n < 2) return;
    Matrix4x4 model = line.useWorldSpace ? Matrix4x4(1) : line.transform()->localToWorldMatrix();
    std::vector<Vector3> points(n);
    for (size_t i = 0; i < n; ++i) points[i] = Vector3(model * Vector4(line.positions[i], 1));
    float total = 0;
    std::vector<float> along(n, 0);
    for (size_t i = 1; i < n; ++i) along[i] = total += VectorMath::Distance(points[i - 1], points[i]);
    uint32_t base = uint32_t(out.size());
    for (size_t i = 0; i < n; ++i) {
        Vector3 dir = i + 1 < n ? points[i + 1] - points[i] : points[i] - points[i - 1];
        if (i > 0 && i + 1 < n) dir = points[i + 1] - points[i - 1];
        Vector3 toCamera = cameraPosition - points[i];
        Vector3 side = VectorMath::Normalized(glm::cross(dir, toCamera));
        if (VectorMath::SqrMagnitude(side) < 1e-8f) side = {1, 0, 0};
        float t = total > 0 ? along[i] / total : float(i) / float(n - 1);
        float width = line.startWidth + (line.endWidth - line.startWidth) * t;
        Vector3 normal = VectorMath::Normalized(toCamera);
        out.push_back({points[i] - side * (width * 0.5f), normal, {t, 0}});
        out.push_back({points[i] + side * (width * 0.5f), normal, {t, 1}});
    }
    for (uint32_t i = 0; i + 1 < uint32_t(n); ++i) {
        uint32_t a = base + 2 * i, b = a + 1, c = a + 2, d = a + 3;
        indices.insert(indices.end(), {a, b, c, b, d, c});
    }
}
}  // namespace

namespace {
// The six planes of the view volume (normals inwards), for culling by bounding box.
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4x4& m) {
        for (int i = 0; i < 3; ++i) {
            Vector4 row{m[0][i], m[1][i], m[2][i], m[3][i]};
            Vector4 w{m[0][3], m[1][3], m[2][3], m[3][3]};
            planes[i * 2] = w + row;
            planes[i * 2 + 1] = w - row;
        }
    }
    bool Sees(const Vector3& centre, const Vector3& extents) const {
        for (const Vector4& p : planes) {
            float reach = std::fabs(p.x) * extents.x + std::fabs(p.y) * extents.y + std::fabs(p.z) * extents.z;
            if (p.x * centre.x + p.y * centre.y + p.z * centre.z + p.w < -reach) return false;
        }
        return true;
    }
};

// Lines are rebuilt every frame into one reused pair of buffers.
struct LineBuffers {
    GLuint vertices = 0, indices = 0;
    uint32_t generation = 0;
};
LineBuffers& LineGpu() {
    static LineBuffers b;
    if (b.generation != Display::ContextGeneration()) {
        b = {};
        GLuint ids[2];
        glGenBuffers(2, ids);
        b.vertices = ids[0];
        b.indices = ids[1];
        b.generation = Display::ContextGeneration();
    }
    return b;
}
}  // namespace

namespace {
// Still frames. While the camera, the lights and the view stay as they are, the opaque objects that
// have not changed for kStillFramesToKeep drawn frames are drawn once and the view (colour and depth)
// is kept (Display::KeepView); the next frames start from that copy instead of a clear and draw only
// the rest: what moves, fades, flashes or is transparent, and the lines. The depth in the copy hides
// what stands behind the kept objects as before, so the picture is the same. Any change to an object
// of the picture (moved, another material or colour, another mesh, disabled, destroyed) or to what
// the whole picture depends on ends it at once, in the frame of the change.
//
// A picture costs one copy of the view in the frame it is made and one in each frame it is used: a
// saving where the drawing runs on the CPU, hence on by default only there (on a GPU the drawing is
// cheap and each copy costs memory bandwidth).
constexpr uint32_t kStillFramesToKeep = 30;
// A picture is made at most this often, so objects that keep coming to rest and moving again cost at
// most one extra copy per so many frames.
constexpr uint64_t kFramesBetweenPictures = 30;
constexpr uint32_t kStillViewFrames = 2;

struct SceneKey {
    Matrix4x4 viewProjection{0};
    Color background;
    FrameLights lights;
    uint64_t viewTarget = 0;
    uint32_t context = 0;
    bool operator==(const SceneKey& o) const {
        return viewProjection == o.viewProjection && background == o.background && viewTarget == o.viewTarget &&
               context == o.context && std::memcmp(&lights, &o.lights, sizeof(FrameLights)) == 0;
    }
};
// FrameLights is compared byte for byte: it must have no padding.
static_assert(sizeof(FrameLights) == sizeof(int) * 2 + sizeof(float) * (3 + kMaxDirectional * 6 + kMaxPoint * 7));

struct KeptScene {
    RenderSystem::SceneKeeping mode = RenderSystem::SceneKeeping::Auto;
    uint64_t frame = 0;
    SceneKey lastKey;        // the previous frame's
    uint32_t keyFrames = 0;  // frames in a row that had lastKey before this one
    uint64_t picture = 0;    // id of the picture in the kept view, 0 when there is none
    uint64_t nextPicture = 1;
    SceneKey pictureKey;
    size_t members = 0;        // renderers it shows
    std::vector<int> batches;  // the static batches it shows
    uint64_t madeFrame = 0;
    bool made = false;               // a picture was ever made (madeFrame means something)
    uint64_t refusedTarget = ~0ull;  // the view target that could not be kept
};
KeptScene& Kept() {
    static KeptScene k;
    return k;
}

bool SceneKeepingOn() {
    switch (Kept().mode) {
        case RenderSystem::SceneKeeping::On:
            return true;
        case RenderSystem::SceneKeeping::Off:
            return false;
        case RenderSystem::SceneKeeping::Auto:
            break;
    }
    return Display::IsSoftwareRenderer();
}

// Records what the renderer shows this frame; true when it is what it showed the frame it was last drawn.
bool NoteDrawn(MeshRenderer& r, const Matrix4x4& model, const Mesh* mesh) {
    auto& looks = r._drawnLooks;
    const auto& refs = r.materialRefs();
    bool same = r._drawnModel == model && r._drawnMesh == mesh && looks.size() == std::max<size_t>(refs.size(), 1);
    size_t count = std::max<size_t>(refs.size(), 1);
    if (looks.size() != count) looks.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const Material* m = refs.empty() ? nullptr : refs[i].get();
        if (!m) m = FallbackMaterial().get();
        Texture* t = m->mainTexture.get();
        MeshRenderer::DrawnLook look{m,
                                     m->color,
                                     m->emissionColor,
                                     m->mainTextureScale,
                                     m->mainTextureOffset,
                                     t,
                                     t ? t->version() : 0,
                                     t ? t->wrap : TextureWrap::Repeat,
                                     t ? t->filterLinear : false,
                                     m->unlit,
                                     m->transparent};
        if (!(looks[i] == look)) {
            looks[i] = look;
            same = false;
        }
    }
    r._drawnModel = model;
    r._drawnMesh = mesh;
    r._stillFrames = same ? r._stillFrames + 1 : 0;
    return same;
}
}  // namespace

void RenderSystem::SetSceneKeeping(SceneKeeping mode) {
    Kept().mode = mode;
    Kept().picture = 0;
    if (mode == SceneKeeping::Off) Display::DropKeptView();
}

RenderSystem::SceneKeeping RenderSystem::SceneKeepingMode() { return Kept().mode; }

void RenderSystem::RenderFrame() {
    g_stats = {};
    if (!Display::IsOpen()) return;
    Display::BeginFrame();
    Display::HandleResize();
    Display::BindViewTarget();
    RefreshBatches();
    Vector2Int size = Display::ViewSize();
    Camera* camera = Camera::main();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    Color bg = camera ? camera->backgroundColor : Color::Black();
    glClearColor(bg.r, bg.g, bg.b, 1);
    auto clear = [] { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT); };
    KeptScene& kept = Kept();
    if (!camera || !EnsureGpu()) {
        clear();
        kept.picture = 0;
        return;
    }

    auto& gpu = Gpu();
    ++gpu.frame;
    gpu.current = nullptr;
    Matrix4x4 projection = camera->projectionMatrix(float(size.x) / float(size.y));
    gpu.viewProjection = projection * camera->worldToCameraMatrix();
    Frustum frustum(gpu.viewProjection);
    Vector3 cameraPosition = camera->transform()->position();
    Vector3 cameraForward = camera->transform()->forward();
    float focalPixels = projection[1][1] * float(size.y) * 0.5f;  // pixels per unit at a depth of one unit
    GatherLights(cameraPosition);

    ++kept.frame;
    SceneKey key{gpu.viewProjection, bg, gpu.lights, Display::ViewTargetSerial(), Display::ContextGeneration()};
    // Only a view that was already the same in the two frames before is worth keeping: a walking
    // player's camera stands still for single frames (in frames without a fixed step).
    kept.keyFrames = key == kept.lastKey ? kept.keyFrames + 1 : 0;
    kept.lastKey = key;
    bool keeping = SceneKeepingOn() && kept.keyFrames >= kStillViewFrames && kept.refusedTarget != key.viewTarget;
    bool pictureHolds = keeping && kept.picture != 0 && key == kept.pictureKey;

    // Collect what is in view, and whether each renderer is unchanged.
    auto& scratch = Scratch();
    auto& visible = scratch.visible;
    visible.clear();
    size_t membersSeen = 0;
    bool resting = false;         // a renderer at rest long enough to be kept
    bool restingOutside = false;  // one that the picture does not show yet
    for (MeshRenderer* r : Renderers().items()) {
        if (r->_staticBatch || r->IsDestroyPending()) continue;
        Mesh* mesh = r->mesh.get();
        if (!mesh || mesh->subMeshCount() == 0) continue;
        Matrix4x4 model = r->transform()->localToWorldMatrix();
        const Bounds& local = mesh->bounds();
        Vector3 centre = Vector3(model * Vector4(local.center, 1));
        Vector3 extents{0, 0, 0};
        for (int axis = 0; axis < 3; ++axis) extents += glm::abs(Vector3(model[axis])) * local.extents[axis];
        if (!frustum.Sees(centre, extents)) continue;
        bool unchanged = NoteDrawn(*r, model, mesh);
        bool opaque = true;
        for (const MeshRenderer::DrawnLook& look : r->_drawnLooks) opaque = opaque && !look.transparent;
        bool inPicture = pictureHolds && r->_keptIn == kept.picture;
        if (inPicture) {
            if (unchanged)
                ++membersSeen;
            else
                pictureHolds = inPicture = false;
        }
        if (opaque && r->_stillFrames >= kStillFramesToKeep) {
            resting = true;
            restingOutside = restingOutside || !inPicture;
        }
        // Round primitives small on screen are drawn from a coarser stand-in with the same outline.
        float radius = std::max({extents.x, extents.y, extents.z});
        float nearest = glm::dot(centre - cameraPosition, cameraForward) - radius;
        mesh = &mesh->ForScreenRadius(nearest > 1e-3f ? radius * focalPixels / nearest : INFINITY);
        float distance = VectorMath::Distance(centre, cameraPosition);
        float area = extents.x * extents.y + extents.y * extents.z + extents.x * extents.z;
        visible.push_back({r, mesh, distance, area, MakeInstance(model), opaque, inPicture});
    }
    std::vector<int> batchIds;
    for (const auto& group : Batches().groups) batchIds.push_back(group.id);
    pictureHolds = pictureHolds && membersSeen == kept.members && batchIds == kept.batches;

    // Use the picture, make a new one, or draw the frame whole.
    bool due = !kept.made || kept.frame - kept.madeFrame >= kFramesBetweenPictures;
    enum class Start { Clear, FromPicture, MakePicture } start = Start::Clear;
    if (pictureHolds && !(restingOutside && due)) {
        start = Start::FromPicture;
    } else if (keeping && due && (resting || (!batchIds.empty() && kept.keyFrames >= kStillFramesToKeep))) {
        start = Start::MakePicture;
        kept.picture = kept.nextPicture++;
        kept.pictureKey = key;
        kept.batches = batchIds;
        kept.members = 0;
        for (VisibleRenderer& v : visible) {
            v.inPicture = v.opaque && v.renderer->_stillFrames >= kStillFramesToKeep;
            if (!v.inPicture) continue;
            v.renderer->_keptIn = kept.picture;
            ++kept.members;
        }
    } else {
        kept.picture = 0;
    }
    if (start == Start::Clear)
        for (VisibleRenderer& v : visible) v.inPicture = false;

    // Group the opaque draws by (mesh, material, submesh) for instancing, those of the picture apart.
    struct Group {
        DrawKey key;
        std::vector<std::pair<float, InstanceData>>* list;
        float size;    // largest instance's bounding area: big occluders (floors) go last
        size_t first;  // the order its key first came in
        int rank = 0;  // its place in the order of the frame drawn whole (see overKept)
    };
    static std::unordered_map<DrawKey, std::vector<std::pair<float, InstanceData>>, DrawKeyHash> opaque;
    for (auto& [k, list] : opaque) list.clear();
    std::vector<Group> groups;
    std::unordered_map<DrawKey, size_t, DrawKeyHash> groupIndex;
    scratch.transparent.clear();
    // Size and first place of each key over both parts, as the frame drawn whole groups them.
    std::unordered_map<DrawKey, std::pair<float, size_t>, DrawKeyHash> whole;
    for (const VisibleRenderer& v : visible) {
        if (v.inPicture && start == Start::FromPicture) ++g_stats.keptObjects;
        const auto& refs = v.renderer->materialRefs();
        int subs = v.mesh->subMeshCount();
        int draws = refs.empty() ? subs : int(refs.size());
        for (int i = 0; i < draws; ++i) {
            Material* m = refs.empty() ? FallbackMaterial().get() : refs[size_t(i)].get();
            if (!m) m = FallbackMaterial().get();
            int sub = std::min(i, subs - 1);  // extra materials draw the last submesh again
            if (m->transparent) {
                scratch.transparent.push_back({v.mesh, m, sub, v.distance, v.instance});
                continue;
            }
            DrawKey k{v.mesh, m, sub, v.inPicture};
            auto [it, inserted] = groupIndex.try_emplace(k, groups.size());
            if (inserted) groups.push_back({k, &opaque[k], 0, 0, 0});
            groups[it->second].list->push_back({v.distance, v.instance});
            auto& w = whole.try_emplace(DrawKey{v.mesh, m, sub, false}, 0.0f, whole.size()).first->second;
            w.first = std::max(w.first, v.area);
        }
    }
    for (Group& g : groups) std::tie(g.size, g.first) = whole[DrawKey{g.key.mesh, g.key.material, g.key.submesh, false}];
    // Small things first and each group near to far, so the depth test rejects hidden floor pixels
    // before they are shaded (the renderer runs on the CPU here; every fragment saved counts). A key's
    // part in the picture goes before its part drawn on top of it.
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        if (a.size != b.size) return a.size < b.size;
        return a.first != b.first ? a.first < b.first : a.key.kept > b.key.kept;
    });
    // Over a kept picture the frame must look as if drawn whole, also where two surfaces lie exactly as
    // deep: there the one drawn later wins. The stencil holds the place in that order of the kept
    // surface at each pixel (even numbers; the static batches come last), and each group drawn on top
    // is drawn twice: with the usual depth test where the kept surface comes before it in that order,
    // with a strict one where it comes after. Where it draws it clears the place, so among the groups
    // drawn on top (in that order anyway) the usual test holds.
    int places = 0;
    for (Group& g : groups) g.rank = g.key.kept ? (places += 2) : places + 1;
    size_t batchParts = 0;
    for (const auto& group : Batches().groups) batchParts += group.parts.size();
    if (start == Start::MakePicture && places + 2 * int(batchParts) > 254) {  // more than the stencil's 8 bits hold
        start = Start::Clear;
        kept.picture = 0;
    }

    // One upload of every instance of the frame; each draw points into it.
    scratch.upload.clear();
    scratch.upload.push_back(MakeInstance(Matrix4x4(1)));  // slot 0: identity, for batches and lines
    std::vector<std::pair<size_t, size_t>> ranges;
    for (Group& g : groups) {
        std::sort(g.list->begin(), g.list->end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        ranges.push_back({scratch.upload.size(), g.list->size()});
        for (const auto& entry : *g.list) scratch.upload.push_back(entry.second);
    }
    std::sort(scratch.transparent.begin(), scratch.transparent.end(),
              [](const TransparentItem& a, const TransparentItem& b) { return a.distance > b.distance; });
    size_t transparentStart = scratch.upload.size();
    for (const auto& t : scratch.transparent) scratch.upload.push_back(t.instance);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch.upload.size() * sizeof(InstanceData)), scratch.upload.data(),
                 GL_STREAM_DRAW);

    if (start != Start::FromPicture || !Display::RestoreKeptView()) {
        if (start == Start::FromPicture) {  // the copy is gone (a driver refusal is logged by the display)
            kept.picture = 0;
            start = Start::Clear;
        }
        clear();
    }
    g_stats.sceneKept = start == Start::FromPicture;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // left-handed world: front faces wind clockwise on screen
    SetBlending(false);

    bool overKept = start != Start::Clear;
    // Clear: every group; MakePicture: the kept ones, then the others; FromPicture: the others.
    auto drawGroups = [&](bool keptPart) {
        for (size_t i = 0; i < groups.size(); ++i) {
            const Group& g = groups[i];
            if (overKept && g.key.kept != keptPart) continue;
            if (!ApplyMaterial(*g.key.material, g.key.mesh, g.key.submesh, false)) continue;
            GLintptr offset = GLintptr(ranges[i].first * sizeof(InstanceData));
            GLsizei count = GLsizei(ranges[i].second);
            if (overKept && keptPart) {
                glStencilFunc(GL_ALWAYS, g.rank, 0xff);
                glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            } else if (overKept) {
                glStencilOp(GL_KEEP, GL_KEEP, GL_ZERO);
                glStencilFunc(GL_LESS, g.rank, 0xff);  // the kept surface comes later: it wins a tie
                glDepthFunc(GL_LESS);
                DrawMeshInstances(*g.key.mesh, g.key.submesh, offset, count, false);
                glStencilFunc(GL_GREATER, g.rank, 0xff);  // it comes before, or nothing kept is there
                glDepthFunc(GL_LEQUAL);
            }
            DrawMeshInstances(*g.key.mesh, g.key.submesh, offset, count);
            g_stats.instances += int(count);
        }
    };
    auto drawBatches = [&] {
        for (const auto& group : Batches().groups) {
            for (const auto& part : group.parts) {
                const Bounds& b = part.mesh->bounds();
                if (overKept) {
                    glStencilFunc(GL_ALWAYS, places += 2, 0xff);
                    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
                }
                if (!frustum.Sees(b.center, b.extents) || !ApplyMaterial(*part.material, part.mesh.get(), 0, false)) continue;
                DrawMeshInstances(*part.mesh, 0, 0, 1);
            }
            g_stats.batchedObjects += int(group.members.size());
        }
    };
    if (overKept) glEnable(GL_STENCIL_TEST);
    if (start == Start::MakePicture) {
        drawGroups(true);
        drawBatches();
        if (Display::KeepView()) {
            kept.made = true;
            kept.madeFrame = kept.frame;
            g_stats.sceneKeptMade = true;
        } else {
            kept.picture = 0;
            kept.refusedTarget = key.viewTarget;
        }
        drawGroups(false);
    } else if (start == Start::FromPicture) {
        drawGroups(false);
        for (const auto& group : Batches().groups) g_stats.keptObjects += int(group.members.size());
    } else {
        drawGroups(false);
        drawBatches();
    }
    glDisable(GL_STENCIL_TEST);

    // Lines: rebuilt each frame (they face the camera), drawn unlit and two-sided.
    auto& lineVertices = scratch.lineVertices;
    std::vector<uint32_t> lineIndices;
    glDisable(GL_CULL_FACE);
    for (LineRenderer* line : Lines().items()) {
        if (line->IsDestroyPending() || line->positions.size() < 2) continue;
        lineVertices.clear();
        lineIndices.clear();
        BuildLine(*line, cameraPosition, lineVertices, lineIndices);
        Material* m = line->sharedMaterial();
        if (!m) m = FallbackMaterial().get();
        SetBlending(m->transparent);
        if (!ApplyMaterial(*m, nullptr, 0, true)) continue;
        LineBuffers& lb = LineGpu();
        glBindBuffer(GL_ARRAY_BUFFER, lb.vertices);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(lineVertices.size() * sizeof(MeshVertex)), lineVertices.data(), GL_STREAM_DRAW);
        BindGeometry(lb.vertices, lb.indices, 0);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(lineIndices.size() * sizeof(uint32_t)), lineIndices.data(),
                     GL_STREAM_DRAW);
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(lineIndices.size()), GL_UNSIGNED_INT, nullptr, 1);
        ++g_stats.drawCalls;
        g_stats.triangles += int64_t(lineIndices.size() / 3);
    }
    glEnable(GL_CULL_FACE);

    SetBlending(true);
    for (size_t i = 0; i < scratch.transparent.size(); ++i) {
        const auto& t = scratch.transparent[i];
        if (!ApplyMaterial(*t.material, t.mesh, t.submesh, false)) continue;
        DrawMeshInstances(*t.mesh, t.submesh, GLintptr((transparentStart + i) * sizeof(InstanceData)), 1);
        ++g_stats.instances;
    }
    SetBlending(false);
    glBindVertexArray(0);
    glUseProgram(0);
    gpu.current = nullptr;
    // Keys of meshes and materials that are gone would pile up over a long run.
    if (opaque.size() > 4 * groups.size() + 256) opaque.clear();
}

RenderSystem::FrameStats RenderSystem::LastFrameStats() { return g_stats; }

// ---------------------------------------------------------------------------------------------------
// [SECTION] install
namespace {
class RenderEngineSystem final : public EngineSystem {
public:
    int Order() const override { return RenderSystem::kOrder; }
    void OnRender() override { RenderSystem::RenderFrame(); }
    void OnSceneUnloaded() override { RenderSettings::Reset(); }
    void OnReset() override {
        RenderSettings::Reset();
        RefreshBatches();  // their roots are gone
    }
};
RenderEngineSystem& SystemInstance() {
    static RenderEngineSystem system;
    return system;
}
}  // namespace

void RegisterRenderAnimationProperties();  // RenderAnimation.cpp

void RenderSystem::Install() {
    if (const char* mode = std::getenv("GEARKEEP_KEEP_SCENE")) {
        std::string m = mode;
        if (m == "on")
            SetSceneKeeping(SceneKeeping::On);
        else if (m == "off")
            SetSceneKeeping(SceneKeeping::Off);
        else if (m == "auto")
            SetSceneKeeping(SceneKeeping::Auto);
        else
            Debug::LogWarning("GEARKEEP_KEEP_SCENE=\"" + m + "\" is not on, off or auto; ignored");
    }
    RegisterRenderAnimationProperties();
    Material::RegisterLoader();
    Mesh::RegisterLoader();
    Texture::RegisterLoader();
    Engine::AddSystem(&SystemInstance());
}

void RenderSystem::Uninstall() { Engine::RemoveSystem(&SystemInstance()); }

std::vector<RenderComponentType> RegisterRenderComponents() {
    return {
        {MeshRenderer::kTypeName, [] { return std::unique_ptr<Component>(new MeshRenderer()); }},
        {Light::kTypeName, [] { return std::unique_ptr<Component>(new Light()); }},
        {Camera::kTypeName, [] { return std::unique_ptr<Component>(new Camera()); }},
        {LineRenderer::kTypeName, [] { return std::unique_ptr<Component>(new LineRenderer()); }},
    };
}
