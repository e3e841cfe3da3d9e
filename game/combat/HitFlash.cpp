/*
 * Swaps the materials of the model's renderers for the flash material and puts the saved ones back
 * by timer or on disable.
 */
#include "game/combat/HitFlash.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"

GEARKEEP_REGISTER_COMPONENT(HitFlash);

void HitFlash::Flash() {
    std::shared_ptr<Material> flash = _flashMaterial.shared();
    if (!flash) return;
    // During a flash the renderers already carry the flash material; saving again would record it
    // as their own and leave the model bright for good. A second hit only restarts the 0.12 s.
    if (_flashed.empty()) {
        Transform* body = _body ? _body->transform() : transform()->Find("Body");
        if (!body) body = transform();
        for (MeshRenderer* r : body->gameObject()->GetComponentsInChildren<MeshRenderer>()) {
            _flashed.push_back({Ref<MeshRenderer>(r), r->sharedMaterials()});
            r->SetSharedMaterials(std::vector<std::shared_ptr<Material>>(std::max(1, r->materialCount()), flash));
        }
    }
    CancelInvoke("EndFlash");
    Invoke("EndFlash", kFlashSeconds, [this] { Restore(); });
}

void HitFlash::Restore() {
    for (Flashed& f : _flashed)
        if (MeshRenderer* r = f.renderer.get()) r->SetSharedMaterials(f.materials);
    _flashed.clear();
}

void HitFlash::OnDisable() { Restore(); }
