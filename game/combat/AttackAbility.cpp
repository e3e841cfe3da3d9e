/*
 * Carries an attack from its start to an aimed projectile. Two timers hold the state: the cooldown
 * runs down to readiness, and the attacking period counts up to its end. BaseAttack restarts both
 * and starts a routine that waits out the delay, then creates and aims the projectile. The target
 * and special vector are shared fields read at that later moment, so a new attack during the delay
 * also redirects the pending shot. Attack does not test the cooldown itself; a caller that must
 * respect it asks IsReady first.
 */
#include "game/combat/AttackAbility.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "game/combat/BulletController.h"
#include "game/combat/StatusBar.h"

namespace {
Vector3 Normalised(const Vector3& v) {
    // A vector too short to have a usable direction becomes zero, which avoids dividing by almost
    // nothing.
    float length = VectorMath::Magnitude(v);
    return length > 0.00001f ? v / length : Vector3(0, 0, 0);
}

// v turned by `radians` in the plane of v and the vertical (positive turns towards the right seen from
// above for a horizontal v). Turning v "towards -v" leaves the plane open; this one keeps the fan level.
Vector3 TurnInFan(const Vector3& v, float radians) {
    Vector3 axis = VectorMath::ProjectOnPlane(Vec3::up, v);
    // For a vertical v the projection of up vanishes, so forward supplies the axis instead.
    if (VectorMath::SqrMagnitude(axis) < 1e-10f) axis = VectorMath::ProjectOnPlane(Vec3::forward, v);
    axis = Normalised(axis);
    // Rodrigues with the axis perpendicular to v: v cos θ + (axis × v) sin θ.
    Vector3 turned = v * std::cos(radians) + glm::cross(axis, v) * std::sin(radians);
    return Normalised(turned);
}

// The floor area of the rooms that lob projectiles at random points.
constexpr float kRandomAreaX = 5;
// Both limits are half-widths around the world origin: x runs from -5 to 5 and z from -3 to 3.
constexpr float kRandomAreaZ = 3;
}  // namespace

void AttackAbility::VisitFields(FieldVisitor& v) {
    v.Field("_cooldown", _cooldown);
    v.Field("_delay", _delay);
    v.Field("_duration", _duration);
    v.Field("_range", _range);
    v.Field("_canMoveWhileAttacking", _canMoveWhileAttacking);
    v.Field("_bulletPrefab", _bulletPrefab);
    v.Field("_attackType", _attackType);
    v.Field("_attackFromPoint", _attackFromPoint);
    v.Field("_animationName", _animationName);
    v.Field("_animationSpeed", _animationSpeed);
    v.Field("_maximumPrefireDelay", _maximumPrefireDelay);
    v.Field("_statusBarObjectToShow", _statusBarObjectToShow);
    v.Field("_reloadingStatusBar", _reloadingStatusBar);
}

void AttackAbility::Awake() {
    // Remembers the assigned bar before SetNewStatusBar can replace it; SetDefaultStatusBar
    // returns to this pair.
    _defaultStatusBarObjectToShow = _statusBarObjectToShow;
    _defaultReloadingStatusBar = _reloadingStatusBar;
}

void AttackAbility::Start() {
    // If Setup has already run, repeating it would draw a new first-shot delay and reset the
    // timers.
    if (!_setupDone) Setup();
}

float AttackAbility::FirstShotDelayLow() const { return std::max(_cooldown * 0.5f, 1.0f); }
float AttackAbility::FirstShotDelayHigh() const { return std::min(_maximumPrefireDelay, _cooldown * 1.5f); }

void AttackAbility::Setup() {
    _setupDone = true;
    _animator.Reset(GetComponentInChildren<Animator>());
    // A full period means "not attacking", so the ability does not begin its life in an attack.
    _currentDuration = _duration;
    if (_maximumPrefireDelay == 0) {
        _currentCooldown = 0;
    } else {
        // A cooldown of 1 with a maximum of 2 draws from 1 to 1.5. A cooldown of 0.5 gives 1 and
        // 0.75, hence the sorting of the bounds below.
        float a = FirstShotDelayLow(), b = FirstShotDelayHigh();
        _currentCooldown = Random::Range(std::min(a, b), std::max(a, b));
    }
    RefreshReloadBar();
}

void AttackAbility::Update() {
    // The last step may end slightly below zero, which IsReady accepts; the refresh in that same
    // step hides the bar.
    if (_currentCooldown > 0) {
        _currentCooldown -= Time::deltaTime();
        RefreshReloadBar();
    }
}

void AttackAbility::FixedUpdate() {
    if (_currentDuration < _duration) _currentDuration += Time::fixedDeltaTime();
}

void AttackAbility::Attack(Transform* target) { BaseAttack(target); }

void AttackAbility::Attack(Transform* target, const Vector3& vector) {
    // The vector is stored first because the one-argument Attack is virtual: an override there
    // serves this form too and can already read it.
    _specialAttackVector = vector;
    Attack(target);
}

void AttackAbility::BaseAttack(Transform* target) {
    _currentTarget.Reset(target);
    // With a _duration of 0 the ability never counts as attacking, since 0 < 0 is false.
    _currentDuration = 0;
    _currentCooldown = _cooldown;
    if (Animator* animator = _animator.get()) animator->Play(_animationName, 0, 0);
    RefreshReloadBar();
    // One routine per attack: a second attack within the delay makes a second projectile.
    StartRoutine(AttackRoutine());
}

Routine AttackAbility::AttackRoutine() {
    if (_delay > 0) co_await Seconds(_delay);
    // An ability without a projectile still has its timers, animation and bar.
    if (_bulletPrefab.empty()) co_return;
    if (BulletController* bullet = CreateBullet()) Aim(*bullet);
}

BulletController* AttackAbility::CreateBullet() {
    // Without an attack point the projectile starts half a unit above the attacker's origin.
    Vector3 at = _attackFromPoint ? _attackFromPoint->position() : transform()->position() + Vector3(0, 0.5f, 0);
    GameObject* object = Instantiate(_bulletPrefab);
    if (!object) return nullptr;
    object->transform()->SetPosition(at);
    BulletController* bullet = object->GetComponent<BulletController>();
    if (!bullet) {
        Debug::LogError("AttackAbility on \"" + gameObject()->name + "\": the projectile \"" + _bulletPrefab.path() +
                        "\" has no BulletController");
        // The new object is removed here, or a projectile that nothing steers would stay in the
        // scene.
        Destroy(object);
        return nullptr;
    }
    bullet->FriendlyTag = gameObject()->tag;
    bullet->MaxDistance = _range;
    return bullet;
}

void AttackAbility::Aim(BulletController& bullet) {
    Transform* target = _currentTarget.get();
    const Vector3 own = transform()->position();
    // The target may have gone during the delay. Cases that need its position then leave the
    // bullet without a direction or goal.
    switch (_attackType) {
        case AttackType::ForwardVector:
            bullet.SetVector(transform()->forward());
            break;
        case AttackType::VectorToTargetHorizontal:
            if (target) {
                Vector3 d = Normalised(target->position() - own);
                bullet.SetVector({d.x, 0, d.z});
            }
            break;
        case AttackType::AutoFollowToTarget:
            bullet._target.Reset(target);
            break;
        case AttackType::RandomPosition: {
            float x = Random::Range(-kRandomAreaX, kRandomAreaX);
            float z = Random::Range(-kRandomAreaZ, kRandomAreaZ);
            bullet.SetTargetPosition({x, 0, z});
            break;
        }
        case AttackType::TargetPosition:
            if (target) bullet.SetTargetPosition(target->position());
            break;
        case AttackType::FakeRandomPosition: {
            // About half the shots land anywhere in the area, the rest within 2 units of the
            // target on each axis, cut to the area. A target at x = 4 gives x from 2 to 5.
            float u = Random::value();
            if (u < 0.5f) {
                float x = Random::Range(-kRandomAreaX, kRandomAreaX);
                float z = Random::Range(-kRandomAreaZ, kRandomAreaZ);
                bullet.SetTargetPosition({x, 0, z});
            } else if (target) {
                Vector3 t = target->position();
                float x = Random::Range(std::max(t.x - 2, -kRandomAreaX), std::min(t.x + 2, kRandomAreaX));
                float z = Random::Range(std::max(t.z - 2, -kRandomAreaZ), std::min(t.z + 2, kRandomAreaZ));
                bullet.SetTargetPosition({x, 0, z});
            }
            break;
        }
        case AttackType::VectorToTarget:
            if (target) bullet.SetVector(Normalised(target->position() - own));
            break;
        case AttackType::SpecialVector:
            bullet.SetVector(_specialAttackVector);
            break;
        case AttackType::TripleVectorToTarget: {
            if (!target) break;
            Vector3 v = Normalised(target->position() - own);
            bullet.SetVector(v);
            // The bullet passed in takes the middle and up to four more join it, 0.6 radians
            // apart, making a fan of five. Each comes from CreateBullet, so it has the same tag
            // and range.
            for (float angle : {-0.6f, -1.2f, 0.6f, 1.2f})
                if (BulletController* side = CreateBullet()) side->SetVector(TurnInFan(v, angle));
            break;
        }
        case AttackType::BombThrow: {
            // Only the direction of the vector counts, not its length: (0, 0, 3) becomes (0, 0, 1)
            // and gives the impulse (0, 4, 4). A zero vector throws straight up.
            Vector3 n = Normalised(_specialAttackVector);
            if (Rigidbody* body = bullet.GetComponent<Rigidbody>()) {
                body->AddForce({n.x * 4, 4, n.z * 4}, ForceMode::Impulse);
                float x = Random::Range(-1.0f, 1.0f);
                float y = Random::Range(-1.0f, 1.0f);
                float z = Random::Range(-1.0f, 1.0f);
                body->AddTorque({x, y, z}, ForceMode::Impulse);
            }
            break;
        }
    }
}

void AttackAbility::RefreshReloadBar() {
    StatusBar* bar = _reloadingStatusBar.get();
    if (!bar) return;
    GameObject* shown = _statusBarObjectToShow.get();
    // A first-shot delay may exceed the cooldown, which would make the bar's value negative. With
    // a cooldown of 1 and a delay of 1.4 the bar stays hidden until 1 is left.
    if (_currentCooldown <= 0 || _currentCooldown > _cooldown) {
        if (shown) shown->SetActive(false);
        return;
    }
    // The value below is updated even while the bar is switched off, so it is already right when
    // shown again.
    if (shown) shown->SetActive(_showReloadStatusBar);
    // The bar fills as the wait shrinks: a cooldown of 4 with 1 s left shows 3 of 4.
    bar->SetValue(_cooldown - _currentCooldown, _cooldown);
}

void AttackAbility::SetCurrentCooldown(float cooldown) {
    _currentCooldown = cooldown;
    RefreshReloadBar();
}

void AttackAbility::ShowReloadingStatusBar(bool show) {
    _showReloadStatusBar = show;
    RefreshReloadBar();
}

void AttackAbility::SetNewStatusBar(StatusBar* bar, GameObject* objectToShow) {
    // The old object must be hidden before the swap, because RefreshReloadBar reaches only the
    // current one and would leave it on screen.
    if (GameObject* shown = _statusBarObjectToShow.get()) shown->SetActive(false);
    _reloadingStatusBar.Reset(bar);
    _statusBarObjectToShow.Reset(objectToShow);
    RefreshReloadBar();
}

void AttackAbility::SetDefaultStatusBar() {
    SetNewStatusBar(_defaultReloadingStatusBar.get(), _defaultStatusBarObjectToShow.get());
}

GEARKEEP_REGISTER_COMPONENT(AttackAbility);
