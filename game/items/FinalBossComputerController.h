// The final computer of room 103. Using it ends the game (its usable object, Type FinalBossComputer);
// this component only shows it switched off once the final boss is beaten.
#pragma once

#include "engine/core/Core.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

class FinalBossComputerController : public Component {
public:
    static constexpr const char* kTypeName = "FinalBossComputerController";
    const char* TypeName() const override { return kTypeName; }

    void VisitFields(FieldVisitor& v) override {
        v.Field("_offMaterial", _offMaterial);
        v.Field("_meshToOff", _meshToOff);
    }

    // The screen goes dark and the computer's animation stops.
    void TurnOff();

private:
    AssetRef<Material> _offMaterial;
    Ref<MeshRenderer> _meshToOff;
};
