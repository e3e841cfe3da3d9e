/*
 * Reacts to a projectile entering the trigger with the inherited Activate, an animation and a
 * sound, and closes itself until the delayed EnableBack runs.
 */
#include "game/items/BigLevelButtonController.h"

#include "engine/animation/Animation.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/app/SoundController.h"
#include "game/combat/BulletController.h"

GEARKEEP_REGISTER_COMPONENT(BigLevelButtonController);

void BigLevelButtonController::OnTriggerEnter(Collider& other) {
    // The tag is tested before the component, so a bomb is refused even if it carries a
    // BulletController.
    if (!_enabled || other.CompareTag("Bomb") || !other.gameObject()->GetComponent<BulletController>()) return;
    Activate();
    _enabled = false;
    Invoke("EnableBack", _cooldown, [this] { EnableBack(); });
    if (auto* animator = GetComponent<Animator>()) animator->Play(PressState, 0, 0);
    if (SoundController* sound = SoundController::GetInstance()) sound->ButtonWorld();
}
