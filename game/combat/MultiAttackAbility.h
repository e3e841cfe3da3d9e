// A burst: several shots in quick succession, then the ability's normal cooldown. The attack controller
// stays on a burst until its last shot, and the reload bar shows only after that shot.
#pragma once

#include "game/combat/AttackAbility.h"

class MultiAttackAbility : public AttackAbility {
public:
    static constexpr const char* kTypeName = "MultiAttackAbility";

    void VisitFields(FieldVisitor& v) override;
    void Attack(Transform* target) override;
    bool IsAttacking() const override;
    bool CanMove() const override;
    // In the middle of a burst.
    bool MoreAttacksLeft() const override { return _multiAttacksLeft != _multiAttacksCount; }

protected:
    void Setup() override;

private:
    int _multiAttacksCount = 1;         // shots per burst
    float _multiAttacksCooldown = 0.3f;  // s between the shots of a burst
    int _multiAttacksLeft = 1;
};
