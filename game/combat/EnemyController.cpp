/*
 * Chooses each frame between attacking and walking. Start collects the components on the same
 * object, looks for the player and signs up for the health component's death call. Update searches
 * again while there is no player; otherwise it asks the attack controller first and starts or
 * stops the legs by its answer. OnDeath, called from DamageableObject::Death, reports to the room
 * and removes the object.
 */
#include "game/combat/EnemyController.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/combat/AttackController.h"
#include "game/combat/DamageableObject.h"
#include "game/combat/MoveController.h"
#include "game/combat/RotateToTarget.h"
#include "game/rooms/RoomController.h"

namespace {
// The room controller learns of deaths through EnemyDead; a scene without one (a test bench, a tool
// scene) simply has nobody to tell.
template <class Room>
void ReportToRoom(Room* room) {
    if (!room) return;
    // Decided at compile time. Because this is a template, the branch not taken is never
    // instantiated, so a Room type without EnemyDead still compiles and logs the warning.
    if constexpr (requires { room->EnemyDead(); })
        room->EnemyDead();
    else
        Debug::LogWarning("RoomController cannot count enemy deaths yet");
}
}  // namespace

void EnemyController::Start() {
    _moveController.Reset(GetComponent<MoveController>());
    _attackController.Reset(GetComponent<AttackController>());
    if (!_attackController) Debug::LogError("EnemyController on \"" + gameObject()->name + "\" has no AttackController");
    // Comes after the move controller is stored, because FindPlayer hands the target on to it.
    FindPlayer();
    // Without a delegate the health component would destroy the object itself and the room would
    // not be told.
    if (DamageableObject* health = GetComponent<DamageableObject>()) health->Delegate = this;
}

void EnemyController::FindPlayer() {
    GameObject* player = GameObject::FindWithTag("Player");
    if (!player) return;
    _playerTransform.Reset(player->transform());
    if (RotateToTarget* rotate = GetComponent<RotateToTarget>()) rotate->SetTarget(player->transform());
    if (MoveController* move = _moveController.get()) move->SetTarget(player->transform());
}

void EnemyController::Update() {
    Transform* player = _playerTransform.get();
    if (!player) {
        FindPlayer();
        return;
    }
    AttackController* attack = _attackController.get();
    // An enemy without an attack controller does not walk either.
    if (!attack) return;
    MoveController* move = _moveController.get();
    if (attack->IsReady()) {
        attack->Attack(player);
        // Asked after the attack, which may already have made the next ability the current one.
        if (move && !attack->CanMove()) move->StopMove();
    } else if (move && attack->CanMove()) {
        move->StartMove();
    }
}

void EnemyController::OnDeath() {
    // The room counts each enemy once, whatever calls reach us after the first.
    if (_reportedDeath) return;
    _reportedDeath = true;
    ReportToRoom(FindObjectOfType<RoomController>());
    Destroy(gameObject());
}

GEARKEEP_REGISTER_COMPONENT(EnemyController);
