/*
 * Raises and lowers a turret by switching its child components in two stages: Show starts the
 * animation and the head at once and leaves the enemy controller to a delayed call, while Hide
 * turns all three off and cancels that call. Watch is a coroutine that alternates the two.
 */
#include "game/combat/HiddenTurretController.h"

#include "engine/animation/Animation.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/combat/EnemyController.h"
#include "game/combat/FinalBossActivateTurretsAttackAbility.h"
#include "game/combat/RotateToTarget.h"
#include "game/rooms/RoomController.h"

void HiddenTurretController::Start() {
    if (_watchShown > 0 && !FindObjectOfType<FinalBossActivateTurretsAttackAbility>()) StartRoutine(Watch());
}

Routine HiddenTurretController::Watch() {
    for (;;) {
        co_await Seconds(_watchHidden);
        // Checked only while the turret is down: if the last enemy dies while it is up, it still
        // finishes its `_watchShown` seconds, hides and waits once more before the watch ends.
        if (RoomController::FindEnemies().empty()) co_return;
        Show();
        co_await Seconds(_watchShown);
        Hide();
    }
}

void HiddenTurretController::Show() {
    _shown = true;
    if (Animator* animator = GetComponentInChildren<Animator>(true)) animator->SetBool("activated", true);
    if (RotateToTarget* rotate = GetComponentInChildren<RotateToTarget>(true)) {
        rotate->SetEnabled(true);
        // The head turns as the turret rises, before its controller (which hands out the player) wakes.
        if (!rotate->target())
            if (GameObject* player = GameObject::FindWithTag("Player")) rotate->SetTarget(player->transform());
    }
    CancelInvoke("ActivateTurrent");
    Invoke("ActivateTurrent", kActivateDelay, [this] { ActivateTurrent(); });
}

void HiddenTurretController::ActivateTurrent() {
    if (EnemyController* enemy = GetComponentInChildren<EnemyController>(true)) enemy->SetEnabled(true);
}

void HiddenTurretController::Hide() {
    _shown = false;
    // Otherwise a turret lowered 1 s after rising would have its enemy controller switched on 0.5
    // s later, while hidden.
    CancelInvoke("ActivateTurrent");
    if (Animator* animator = GetComponentInChildren<Animator>(true)) animator->SetBool("activated", false);
    if (EnemyController* enemy = GetComponentInChildren<EnemyController>(true)) enemy->SetEnabled(false);
    if (RotateToTarget* rotate = GetComponentInChildren<RotateToTarget>(true)) rotate->SetEnabled(false);
}

GEARKEEP_REGISTER_COMPONENT(HiddenTurretController);
