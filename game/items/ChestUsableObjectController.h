// A chest: using it gives its prize (the Type's action) and then throws the lid off, sparkles, and
// records in the world that this room's chest is open, so it stays open on later visits.
#pragma once

#include "game/items/UsableObjectController.h"

class ChestUsableObjectController : public UsableObjectController {
public:
    static constexpr const char* kTypeName = "ChestUsableObjectController";
    const char* TypeName() const override { return kTypeName; }

    void VisitFields(FieldVisitor& v) override;

    void ActivateChest() override;
    void SaveChestActivated();
    // The opened look without the show: no lid, no way to use it again. The room controller calls it on
    // entering a room whose prize is taken (the support room's two heart chests: by their own flags).
    void SetAlreadyActivated();

private:
    void DestroyTriggers();

    Ref<GameObject> _particle;
    Ref<GameObject> _top;
};
