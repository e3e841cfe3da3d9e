// One kind of attack of an actor: its timing (cooldown, delay to the projectile, attacking period,
// random first-shot delay), its animation, its reload bar, and the projectile it creates and aims.
// The player's weapons and every enemy attack are abilities; special abilities derive from this one
// and reuse its timing and its attack routine.
#pragma once

#include <string>

#include "engine/core/Core.h"
#include "engine/core/TemplateRef.h"
#include "game/combat/AttackType.h"

class Animator;
class BulletController;
class StatusBar;

class AttackAbility : public Component {
public:
    static constexpr const char* kTypeName = "AttackAbility";

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    // The cooldown runs down every frame and the attacking period counts up every physics step.
    void Update() override;
    void FixedUpdate() override;

    // Starts an attack on `target` (may be empty).
    virtual void Attack(Transform* target);
    // The same along `vector` (the player's facing or aim; the bomb's throw).
    virtual void Attack(Transform* target, const Vector3& vector);
    bool IsReady() const { return _currentCooldown <= 0; }
    virtual bool IsAttacking() const { return _currentDuration < _duration; }
    virtual bool CanMove() const { return _canMoveWhileAttacking || !IsAttacking(); }
    // A burst answers true until its last shot, so the controller stays on it.
    virtual bool MoreAttacksLeft() const { return false; }

    float GetRange() const { return _range; }
    float GetDefaultCooldown() const { return _cooldown; }
    float GetDefaultDuration() const { return _duration; }
    float GetAnimationSpeed() const { return _animationSpeed; }
    float GetCurrentCooldown() const { return _currentCooldown; }
    const TemplateRef& GetBulletPrefab() const { return _bulletPrefab; }

    void SetBulletPrefab(TemplateRef prefab) { _bulletPrefab = std::move(prefab); }
    void SetCurrentCooldown(float cooldown);
    void ShowReloadingStatusBar(bool show);
    bool HasStatusBar() const { return static_cast<bool>(_reloadingStatusBar); }
    void SetNewStatusBar(StatusBar* bar, GameObject* objectToShow);
    void SetDefaultStatusBar();

    // Below 1 s the first shot would be too early for the player to react; above 1.5 cooldowns a room
    // would sit quiet. The draw falls between these (either may be the larger).
    float FirstShotDelayLow() const;
    float FirstShotDelayHigh() const;

protected:
    virtual void Setup();
    // The ordinary attack: timers, animation, bar, and the projectile after `_delay` (special abilities
    // call it for their own shots and landings).
    void BaseAttack(Transform* target);
    void RefreshReloadBar();
    // One projectile at the attack point, tagged with the attacker's side and limited to the range.
    BulletController* CreateBullet();
    void Aim(BulletController& bullet);

    float _cooldown = 1;  // s from one attack's start to the next
    float _delay = 0;     // s from the start of the attack to the projectile
    float _duration = 0;  // s of the attacking period
    float _range = 1;     // units the projectile may travel
    bool _canMoveWhileAttacking = true;
    TemplateRef _bulletPrefab;
    AttackType _attackType = AttackType::ForwardVector;
    Ref<Transform> _attackFromPoint;
    std::string _animationName = "Attack";
    float _animationSpeed = 1;
    float _maximumPrefireDelay = 2;  // s; 0: ready at once
    Ref<GameObject> _statusBarObjectToShow;
    Ref<StatusBar> _reloadingStatusBar;

    float _currentCooldown = 0;
    float _currentDuration = 0;
    Ref<Animator> _animator;
    Ref<Transform> _currentTarget;
    bool _showReloadStatusBar = true;
    Vector3 _specialAttackVector{0, 0, 0};
    Ref<GameObject> _defaultStatusBarObjectToShow;
    Ref<StatusBar> _defaultReloadingStatusBar;

    friend class AttackController;

private:
    Routine AttackRoutine();
    bool _setupDone = false;
};
