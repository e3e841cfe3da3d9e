// An enemy's will: find the player, fire whenever the attack controller is ready, walk toward the player
// between attacks when there is a move controller, and report the death to the room.
#pragma once

#include "engine/core/Core.h"
#include "game/combat/IDamageableObjectDelegate.h"

class AttackController;
class MoveController;

class EnemyController : public Component, public IDamageableObjectDelegate {
public:
    static constexpr const char* kTypeName = "EnemyController";

    void Start() override;
    void Update() override;
    // The health component ran out: tell the room, then go.
    void OnDeath() override;

    Transform* playerTransform() const { return _playerTransform.get(); }

private:
    // The object tagged "Player"; handed on to the rotating part and the legs.
    void FindPlayer();

    Ref<AttackController> _attackController;
    Ref<MoveController> _moveController;
    Ref<Transform> _playerTransform;
    bool _reportedDeath = false;
};
