// A health component whose renderers flash a highlight material for 0.25 s after each accepted hit,
// optionally with an "ooh" and a 0.25 s immunity.
#pragma once

#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/DamageableObject.h"

class DamageableObjectHighlighted : public DamageableObject {
public:
    static constexpr const char* kTypeName = "DamageableObjectHighlighted";

    void VisitFields(FieldVisitor& v) override;
    void SetDamage(int damage) override;

    // Hits are ignored while set (the moment after an accepted hit).
    bool immune = false;

    static constexpr float kFlashSeconds = 0.25f;

private:
    void SetMaterials(const AssetRef<Material>& material);

    AssetRef<Material> _defaultMaterial;
    AssetRef<Material> _highlightedMaterial;
    std::vector<Ref<MeshRenderer>> _rendersToChange;
    bool _ohSound = false;
    bool _immuneAfterHit = false;
};
