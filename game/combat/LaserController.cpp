/*
 * Polls the ability found at start and attacks on the first frame its cooldown is at 0 or less.
 */
#include "game/combat/LaserController.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/combat/AttackAbility.h"

void LaserController::Start() {
    _attackAbility.Reset(GetComponent<AttackAbility>());
    // Logged once here; Update then does nothing.
    if (!_attackAbility) Debug::LogError("LaserController on \"" + gameObject()->name + "\" has no AttackAbility");
}

void LaserController::Update() {
    AttackAbility* ability = _attackAbility.get();
    if (ability && ability->GetCurrentCooldown() <= 0) ability->Attack(nullptr);
}

GEARKEEP_REGISTER_COMPONENT(LaserController);
