/*
 * Shows the computer switched off by swapping the mesh's shared material and destroying the
 * Animator; either step is skipped when its piece is missing.
 */
#include "game/items/FinalBossComputerController.h"

#include "engine/animation/Animation.h"
#include "engine/scene/ComponentRegistry.h"

GEARKEEP_REGISTER_COMPONENT(FinalBossComputerController);

void FinalBossComputerController::TurnOff() {
    if (MeshRenderer* mesh = _meshToOff.get(); mesh && !_offMaterial.empty()) mesh->SetSharedMaterial(_offMaterial.shared());
    if (auto* animator = GetComponent<Animator>()) Destroy(animator);
}
