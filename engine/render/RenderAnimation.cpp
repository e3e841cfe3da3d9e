// Animated properties of the render components, for animator tracks: a renderer's "color" (4 values),
// "alpha" (1) and "emission" (3) change its own material (so objects sharing the asset stay as they
// are); a light's "color" (4) and "intensity" (1). On an object with both, "color" drives the renderer
// (the first binder that matches wins). Only when the animation module is in the build.
#include "engine/render/Render.h"

#if __has_include("engine/animation/Animation.h")
#include "engine/animation/Animation.h"

void RegisterRenderAnimationProperties() {
    static bool done = false;
    if (done) return;
    done = true;
    AnimationProperties::RegisterFor<MeshRenderer>(
        "color", 4, [](MeshRenderer& r, const float* v) { r.material()->color = Color(v[0], v[1], v[2], v[3]); });
    AnimationProperties::RegisterFor<MeshRenderer>("alpha", 1,
                                                   [](MeshRenderer& r, const float* v) { r.material()->color.a = v[0]; });
    AnimationProperties::RegisterFor<MeshRenderer>(
        "emission", 3, [](MeshRenderer& r, const float* v) { r.material()->emissionColor = Color(v[0], v[1], v[2], 1); });
    AnimationProperties::RegisterFor<Light>("color", 4,
                                            [](Light& l, const float* v) { l.color = Color(v[0], v[1], v[2], v[3]); });
    AnimationProperties::RegisterFor<Light>("intensity", 1, [](Light& l, const float* v) { l.intensity = v[0]; });
}
#else
void RegisterRenderAnimationProperties() {}
#endif
