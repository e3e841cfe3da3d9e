// The button in the floor that the puzzle ball stops on: it takes the pressed look, clicks, tells the
// room's activatable object (with 0, whatever its own number) and always opens the room.
#pragma once

#include "engine/render/Material.h"
#include "game/items/LevelButtonController.h"

class FloorButtonController : public LevelButtonController {
public:
    static constexpr const char* kTypeName = "FloorButtonController";

    void VisitFields(FieldVisitor& v) override {
        LevelButtonController::VisitFields(v);
        v.Field("_activatedStateMaterial", _activatedStateMaterial);
    }

    void Activate() override;
    // The pressed look alone; a solved room shown again on re-entry needs nothing else.
    void ActivateOnlyVisual();

private:
    AssetRef<Material> _activatedStateMaterial;
};
