#include "game/combat/AutoTiltTexture.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"

GEARKEEP_REGISTER_COMPONENT(AutoTiltTexture);

void AutoTiltTexture::Start() {
    auto* renderer = GetComponent<MeshRenderer>();
    if (!renderer) return;
    // The renderer's own copy, so the other pieces that share the material keep their tiling.
    Material* own = renderer->material();
    Vector3 scale = transform()->localScale();
    own->mainTextureScale.x *= scale.x;
    own->mainTextureScale.y *= scale.z;
}
