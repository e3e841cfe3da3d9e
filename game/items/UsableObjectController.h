// Anything in a room the player walks up to and uses with the HUD's Use (or Buy) button: chests, shops,
// terminals, door locks. One component serves them all; its Type picks the action.
#pragma once

#include "engine/core/Core.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/persistence/PersistenceTypes.h"

class UsableObjectController : public Component {
public:
    static constexpr const char* kTypeName = "UsableObjectController";
    const char* TypeName() const override { return kTypeName; }

    LevelObjectType Type = LevelObjectType::None;
    int Price = 0;  // parts; 0 or less is free (Use), more is a shop (Buy)

    void VisitFields(FieldVisitor& v) override;

    void Use();
    // Chests override this with their opening; other objects have none.
    virtual void ActivateChest() {}

    void ShowNotEnoughMoneyMessage();
    void IncreasePlayerHealthBy1AndSave();

    void SetVisualStateActivated();
    void SetVisualStateDeactivated();

protected:
    Ref<MeshRenderer> _rendererToSwitchStates;
    int _materialIndexToChange = 0;
    AssetRef<Material> _deactivatedMaterial;
    AssetRef<Material> _activatedMaterial;

private:
    void SetMaterial(const AssetRef<Material>& material);
};
