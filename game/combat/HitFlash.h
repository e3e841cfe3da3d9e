// Flashes the visible model ("Body") of a damaged object in a bright material for a moment, so a hit
// reads; the health component calls Flash on every hit that does not kill.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Material.h"

class MeshRenderer;

class HitFlash : public Component {
public:
    static constexpr const char* kTypeName = "HitFlash";
    static constexpr float kFlashSeconds = 0.12f;

    void VisitFields(FieldVisitor& v) override {
        v.Field("_flashMaterial", _flashMaterial);  // default: materials/combat/Highlight
        v.Field("_body", _body);                    // the model to flash; default: the child "Body"
    }

    void Flash();
    bool IsFlashing() const { return !_flashed.empty(); }
    void OnDisable() override;

private:
    struct Flashed {
        Ref<MeshRenderer> renderer;
        std::vector<std::shared_ptr<Material>> materials;
    };
    void Restore();

    AssetRef<Material> _flashMaterial{"materials/combat/Highlight"};
    Ref<GameObject> _body;
    std::vector<Flashed> _flashed;
};
