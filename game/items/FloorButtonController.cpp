/*
 * Keeps the button's look apart from its effects, so the look can be restored alone. Activate
 * applies the look, then the sound and the target; whichever of these is missing is skipped, and
 * SolveRoom still runs.
 */
#include "game/items/FloorButtonController.h"

#include "engine/audio/Audio.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/items/ActivatableObjectController.h"

GEARKEEP_REGISTER_COMPONENT(FloorButtonController);

void FloorButtonController::Activate() {
    ActivateOnlyVisual();
    if (auto* source = GetComponent<AudioSource>()) source->Play();
    if (auto* target = FindObjectOfType<ActivatableObjectController>()) target->Activate(0);
    SolveRoom();
}

void FloorButtonController::ActivateOnlyVisual() {
    auto* renderer = GetComponentInChildren<MeshRenderer>();
    std::shared_ptr<Material> pressed = _activatedStateMaterial.shared();
    if (!renderer || !pressed) {
        Debug::LogWarning("FloorButtonController: " + gameObject()->name + " has no renderer or pressed material");
        return;
    }
    renderer->SetSharedMaterial(pressed);
}
