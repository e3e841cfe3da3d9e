// Fires an enemy's abilities in turn: one attack (or one whole burst) each, in array order, the next
// waiting for the previous one's attacking period plus its own cooldown.
#pragma once

#include <vector>

#include "engine/core/Core.h"
#include "game/combat/AttackAbility.h"

class AttackController : public Component {
public:
    static constexpr const char* kTypeName = "AttackController";

    void VisitFields(FieldVisitor& v) override { v.Field("_abilities", _abilities); }
    void Awake() override { Begin(); }
    void Start() override;

    bool IsReady() const;
    void Attack(Transform* target);
    bool CanMove() const;

    AttackAbility* currentAbility() const { return _currentAbility.get(); }
    int currentAbilityIndex() const { return _currentAbilityInArray; }
    void SetAbilities(std::vector<AttackAbility*> abilities);

private:
    void Begin();

    std::vector<Ref<AttackAbility>> _abilities;
    Ref<AttackAbility> _currentAbility;
    bool _hasMultipleAbilities = false;
    int _currentAbilityInArray = 0;
    bool _begun = false;
};
