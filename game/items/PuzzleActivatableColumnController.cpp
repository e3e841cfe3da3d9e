#include "game/items/PuzzleActivatableColumnController.h"

#include "engine/animation/Animation.h"
#include "engine/scene/ComponentRegistry.h"

GEARKEEP_REGISTER_COMPONENT(PuzzleActivatableColumnController);

// Before the animator first runs, or an active column would sink and rise again on creation.
void PuzzleActivatableColumnController::Awake() { ShowState(); }

void PuzzleActivatableColumnController::Activate() {
    _isActive = !_isActive;
    ShowState();
}

void PuzzleActivatableColumnController::ShowState() {
    if (auto* animator = GetComponent<Animator>())
        animator->SetBool(ActivatedFlag, _isActive);
    else
        Debug::LogWarning("PuzzleActivatableColumnController: " + gameObject()->name + " has no Animator; it does not move");
}
