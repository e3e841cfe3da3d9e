// The player: equips the stored weapons, turns the three joysticks into walking, facing and aiming,
// swings the sword, fires the pistol, throws bombs, jumps with the rocket boots, and handles death
// (a medical kit brings the player back after a second; otherwise the game-over scene follows).
#pragma once

#include "engine/core/Core.h"
#include "engine/core/TemplateRef.h"
#include "game/combat/IDamageableObjectDelegate.h"
#include "game/persistence/PersistenceTypes.h"
#include "game/ui/HudLinks.h"

#include <vector>

class Animator;
class AttackAbility;
class DamageableObject;
class Joystick;
class Rigidbody;

class PlayerController : public Component, public IDamageableObjectDelegate, public IHudPlayer {
public:
    static constexpr const char* kTypeName = "PlayerController";
    static constexpr float _flyingMaxTime = 0.6f;  // s, the length of a jump
    static constexpr float FlyingSpeed = 1.7f;     // units/s the visible body rises, then sinks

    void VisitFields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void RotateBody(const Quaternion& rotation);
    void UpdateWeapon(const PlayerData& playerData);
    void MeleeAttack() override;
    void Jump() override;
    bool RangeAttack();
    void BombAttack();
    void OnDeath() override;
    void EnableLightning(bool enable);
    void PlayFallAnimation();

    // Subscribes to the move, shot and bomb joysticks (any may be empty). Setup passes the HUD's; a
    // scene without a HUD (tests, tools) may pass its own.
    void SubscribeJoysticks(Joystick* move, Joystick* shoot, Joystick* bomb);

    bool IsAiming() const { return _isAiming; }
    bool IsFlying() const { return _flying; }
    bool CanMove() const;
    const Vector3& MoveVector() const { return _moveVector; }
    const Vector3& RotationVector() const { return _rotationVector; }
    AttackAbility* CurrentMeleeWeapon() const { return _currentMeleeWeapon.get(); }
    AttackAbility* CurrentPistolWeapon() const { return _currentPistolWeapon.get(); }
    AttackAbility* BombWeapon() const { return _bombWeapon.get(); }
    Transform* Body() const { return _body.get(); }

private:
    void Setup();
    void StartAiming();
    void ProcessAiming(Vector2 input);
    void EndAimingWithShot();
    void EndAimingWithBomb();
    void Resurrect();
    void RestartGame();
    void UnsubscribeJoysticks();
    void PlayAttackState(const char* state);
    void SetTag(const std::string& tag);
    Animator* animator() const { return _animator.get(); }

    std::vector<Ref<AttackAbility>> _meleeWeapons;
    std::vector<Ref<AttackAbility>> _pistolWeapons;
    std::vector<Ref<GameObject>> _meleeWeaponObjects;
    std::vector<Ref<GameObject>> _pistolWeaponObjects;
    Ref<AttackAbility> _bombWeapon;
    std::vector<TemplateRef> _swordBulletPrefabs;   // (type − 1) × 3 + colour
    std::vector<TemplateRef> _pistolBulletPrefabs;  // the same layout
    Ref<GameObject> _light;
    Ref<GameObject> _flyingParticles;
    Ref<GameObject> _aim;

    Ref<Joystick> _moveJoystick;
    Ref<Joystick> _shootJoystick;
    Ref<Joystick> _bombJoystick;
    int _shootPressedId = 0, _shootDraggedId = 0, _shootReleasedId = 0;
    int _bombPressedId = 0, _bombDraggedId = 0, _bombReleasedId = 0;

    Ref<Rigidbody> _rb;
    Ref<Transform> _body;
    Ref<Animator> _animator;
    Ref<DamageableObject> _damageable;
    Vector3 _moveVector{0, 0, 0};
    Vector3 _rotationVector{0, 0, 1};
    bool _isAiming = false;
    Ref<AttackAbility> _currentMeleeWeapon;
    Ref<AttackAbility> _currentPistolWeapon;
    bool _flying = false;
    bool _running = false;  // the "run" flag as last written
    float _flyingTimeLeft = 0;
};
