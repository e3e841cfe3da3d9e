/*
 * Wraps the base class's damage handling in a timed material change and, if enabled, a short
 * immunity. SetDamage drops hits while immune; otherwise it highlights the renderers, applies the
 * damage and schedules named calls that undo both after kFlashSeconds.
 */
#include "game/combat/DamageableObjectHighlighted.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/app/SoundController.h"

void DamageableObjectHighlighted::VisitFields(FieldVisitor& v) {
    DamageableObject::VisitFields(v);
    v.Field("_defaultMaterial", _defaultMaterial);
    v.Field("_highlightedMaterial", _highlightedMaterial);
    v.Field("_rendersToChange", _rendersToChange);
    v.Field("_ohSound", _ohSound);
    v.Field("_immuneAfterHit", _immuneAfterHit);
}

void DamageableObjectHighlighted::SetMaterials(const AssetRef<Material>& material) {
    std::shared_ptr<Material> shared = material.shared();
    // An unset material leaves the renderers as they are.
    if (!shared) return;
    for (const Ref<MeshRenderer>& renderer : _rendersToChange)
        if (MeshRenderer* r = renderer.get()) r->SetSharedMaterial(shared);
}

void DamageableObjectHighlighted::SetDamage(int damage) {
    if (immune) return;
    SetMaterials(_highlightedMaterial);
    DamageableObject::SetDamage(damage);
    if (_ohSound)
        if (SoundController* sound = SoundController::Instance.get()) sound->Ooh();
    if (_immuneAfterHit) {
        immune = true;
        CancelInvoke("ResetImmune");
        Invoke("ResetImmune", kFlashSeconds, [this] { immune = false; });
    }
    // Cancelling the earlier call restarts the wait. Without immunity, hits at 0 s and 0.2 s keep
    // the highlight until 0.45 s, where the first call would have ended it at 0.25 s.
    CancelInvoke("ChangeMaterialsBack");
    Invoke("ChangeMaterialsBack", kFlashSeconds, [this] { SetMaterials(_defaultMaterial); });
}

GEARKEEP_REGISTER_COMPONENT(DamageableObjectHighlighted);
