#include "game/combat/MultiAttackAbility.h"

#include "engine/scene/ComponentRegistry.h"

void MultiAttackAbility::VisitFields(FieldVisitor& v) {
    AttackAbility::VisitFields(v);
    v.Field("_multiAttacksCount", _multiAttacksCount);
    v.Field("_multiAttacksCooldown", _multiAttacksCooldown);
}

void MultiAttackAbility::Setup() {
    AttackAbility::Setup();
    if (_multiAttacksCount < 1) {
        // A burst of no shots would never end and hold the attack controller on it for good.
        Debug::LogError("MultiAttackAbility on \"" + gameObject()->name + "\": _multiAttacksCount " +
                        std::to_string(_multiAttacksCount) + " is below 1; one shot per burst is used");
        _multiAttacksCount = 1;
    }
    _multiAttacksLeft = _multiAttacksCount;
}

void MultiAttackAbility::Attack(Transform* target) {
    BaseAttack(target);
    bool last = _multiAttacksLeft == 1;
    --_multiAttacksLeft;
    if (!last) {
        // Between the shots of a burst the bar would flash empty and full; it waits for the reload.
        _showReloadStatusBar = false;
        _currentCooldown = _multiAttacksCooldown;
        if (GameObject* shown = _statusBarObjectToShow.get()) shown->SetActive(false);
    } else {
        _showReloadStatusBar = true;
        _multiAttacksLeft = _multiAttacksCount;
    }
}

bool MultiAttackAbility::IsAttacking() const { return AttackAbility::IsAttacking() || MoreAttacksLeft(); }

bool MultiAttackAbility::CanMove() const { return _canMoveWhileAttacking || !IsAttacking(); }

GEARKEEP_REGISTER_COMPONENT(MultiAttackAbility);
