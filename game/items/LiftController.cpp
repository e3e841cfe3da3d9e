/*
 * Restarts the lift animation from its beginning on every activation and plays the lift sound
 * twice, at once and through a delayed call.
 */
#include "game/items/LiftController.h"

#include "engine/animation/Animation.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/app/SoundController.h"

GEARKEEP_REGISTER_COMPONENT(LiftController);

void LiftController::Activate(int /*logicNumber*/) {
    if (auto* animator = GetComponent<Animator>())
        animator->Play(ActivationState, 0, 0);
    else
        Debug::LogWarning("LiftController: " + gameObject()->name + " has no Animator; the lift stays put");
    PlaySound();
    // Drops the sound still pending from an earlier press: presses at 0 s and 1 s leave one
    // delayed sound, at 3 s.
    CancelInvoke("PlaySound");
    Invoke("PlaySound", SecondSoundDelay, [this] { PlaySound(); });
}

void LiftController::PlaySound() {
    if (SoundController* sounds = SoundController::GetInstance()) sounds->Lift();
}
