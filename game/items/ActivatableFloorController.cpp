#include "game/items/ActivatableFloorController.h"

#include "engine/animation/Animation.h"
#include "engine/scene/ComponentRegistry.h"

GEARKEEP_REGISTER_COMPONENT(ActivatableFloorController);

void ActivatableFloorController::Activate(int /*logicNumber*/) { Open(); }

void ActivatableFloorController::Open() {
    // A second signal in the same frame finds the component already on its way out.
    if (IsDestroyPending()) return;
    if (auto* animator = GetComponent<Animator>())
        animator->SetBool(ActivatedFlag, true);
    else
        Debug::LogWarning("ActivatableFloorController: " + gameObject()->name + " has no Animator; it opens without moving");
    Destroy(this);
}
