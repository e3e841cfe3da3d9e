/*
 * Plays the lowering animation from its start on each signal; without an Animator it only logs a
 * warning.
 */
#include "game/items/BridgeController.h"

#include "engine/animation/Animation.h"
#include "engine/scene/ComponentRegistry.h"

GEARKEEP_REGISTER_COMPONENT(BridgeController);

void BridgeController::Activate(int /*logicNumber*/) {
    if (auto* animator = GetComponent<Animator>())
        animator->Play(ActivationState, 0, 0);
    else
        Debug::LogWarning("BridgeController: " + gameObject()->name + " has no Animator; the bridge stays up");
}
