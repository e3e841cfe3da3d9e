/*
 * Gives each attack to one current ability and passes the turn to the next once that ability has
 * no attacks left. Begin picks the first ability as soon as the list is non-empty, whether Awake,
 * Start or SetAbilities calls it. IsReady and CanMove answer for the current ability only, and
 * Attack does not check readiness itself, so the caller asks IsReady first.
 */
#include "game/combat/AttackController.h"

#include "engine/scene/ComponentRegistry.h"

void AttackController::Begin() {
    if (_begun || _abilities.empty()) return;
    _begun = true;
    _currentAbilityInArray = 0;
    _currentAbility = _abilities[0];
    _hasMultipleAbilities = _abilities.size() > 1;
}

void AttackController::Start() {
    Begin();
    // An enemy without abilities stands there harmless; say so once rather than fail quietly.
    if (_abilities.empty()) Debug::LogError("AttackController on \"" + gameObject()->name + "\" has no abilities");
}

void AttackController::SetAbilities(std::vector<AttackAbility*> abilities) {
    _abilities.clear();
    for (AttackAbility* a : abilities) _abilities.emplace_back(a);
    // Begin returns at once while this is set, so it is cleared to restart the order at the new
    // first ability.
    _begun = false;
    Begin();
}

bool AttackController::IsReady() const {
    AttackAbility* ability = _currentAbility.get();
    return ability && ability->IsReady();
}

bool AttackController::CanMove() const {
    AttackAbility* ability = _currentAbility.get();
    // Without an ability this is true, so an enemy that cannot attack may still walk.
    return !ability || ability->CanMove();
}

void AttackController::Attack(Transform* target) {
    AttackAbility* old = _currentAbility.get();
    if (!old) return;
    old->Attack(target);
    if (!_hasMultipleAbilities || old->MoreAttacksLeft()) return;

    old->_showReloadStatusBar = false;
    old->RefreshReloadBar();
    _currentAbilityInArray = (_currentAbilityInArray + 1) % static_cast<int>(_abilities.size());
    _currentAbility = _abilities[static_cast<size_t>(_currentAbilityInArray)];
    if (AttackAbility* next = _currentAbility.get()) {
        // The old ability's attacking period is part of the wait: a _duration of 2 and a _cooldown
        // of 3 give 5.
        next->_currentCooldown = old->_duration + next->_cooldown;
        next->RefreshReloadBar();
        next->_showReloadStatusBar = true;
        next->RefreshReloadBar();
    }
}

GEARKEEP_REGISTER_COMPONENT(AttackController);
