/*
 * Moves a projectile each frame and turns a touch or an arrival into damage, effects and removal.
 * Setup spawns the flight and muzzle effects; Update then uses up the range and either homes on
 * the target or calls Move. Touches come in through OnTriggerEnter and homing arrivals through
 * ReachTarget, and both deal touch damage through CollideWithObject before ExplodeByCollide ends
 * the flight. BeginExplosion guards that end, so area damage and the impact effect come once even
 * when several colliders are met in one step.
 */
#include "game/combat/BulletController.h"

#include <algorithm>

#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "game/combat/DamageableObject.h"
#include "game/combat/DestroyByTime.h"
#include "game/combat/MovingForward.h"

namespace {
// The object a touched collider stands for: its own object, or the object of the body it moves with
// when only that one can be hurt (an actor whose collider sits on a child).
GameObject* HitObjectOf(Collider& collider) {
    GameObject* own = collider.gameObject();
    if (own->GetComponent<DamageableObject>()) return own;
    if (Rigidbody* body = collider.attachedRigidbody())
        if (body->gameObject()->GetComponent<DamageableObject>()) return body->gameObject();
    return own;
}

bool CarriesTag(Collider& collider, const std::string& tag) {
    if (collider.gameObject()->CompareTag(tag)) return true;
    Rigidbody* body = collider.attachedRigidbody();
    return body && body->gameObject()->CompareTag(tag);
}

Quaternion FromUpTo(const Vector3& direction) {
    float length = VectorMath::Magnitude(direction);
    if (length <= 0.00001f) return Rotation::Identity();
    // This glm constructor gives the rotation from the first vector to the second and expects both
    // to be unit length, hence the division; the check above keeps it away from a zero length.
    return glm::quat(Vec3::up, direction / length);
}
}  // namespace

void BulletController::VisitFields(FieldVisitor& v) {
    v.Field("Speed", Speed);
    v.Field("Damage", Damage);
    v.Field("MaxDistance", MaxDistance);
    v.Field("FriendlyTag", FriendlyTag);
    v.Field("impactParticle", impactParticle);
    v.Field("projectileParticle", projectileParticle);
    v.Field("muzzleParticle", muzzleParticle);
    v.Field("impactNormal", impactNormal);
    v.Field("_explosionRange", _explosionRange);
    v.Field("_bodyFinishesFlight", _bodyFinishesFlight);
    v.Field("effectsScale", effectsScale);
}

void BulletController::Awake() { _tr = transform(); }

void BulletController::Setup() {
    _tr = transform();
    _objectsCollidedThisPhysicsFrame.clear();
    if (!projectileParticle.empty()) {
        if (GameObject* effect = Instantiate(projectileParticle, _tr->position(), _tr->rotation())) {
            effect->transform()->SetParent(_tr, true);
            effect->transform()->SetLocalScale(effectsScale);
        }
    }
    if (!muzzleParticle.empty()) {
        if (GameObject* effect = Instantiate(muzzleParticle)) {
            effect->transform()->SetPosition(_tr->position());
            // The angles are added axis by axis, so a tilt stored in the effect's template is kept
            // on top of the projectile's own direction.
            effect->transform()->SetEulerAngles(effect->transform()->eulerAngles() + _tr->eulerAngles());
            // This effect is not a child of the projectile: it stays where the shot was fired and
            // needs its own removal time.
            Destroy(effect, 1.5f);
        }
    }
}

void BulletController::Update() {
    if (!_travelling) return;
    float step = Speed * Time::deltaTime();
    _distance += step;
    // Running out of range skips Explode, so there is no impact effect or area damage. The check
    // comes before the movement: with a step of 2 and a MaxDistance of 5, the projectile moves 2
    // and 4 units and vanishes in the third frame.
    if (_distance >= MaxDistance) {
        Destroy(gameObject());
        return;
    }
    if (Transform* target = _target.get()) {
        // Aims half a unit above the target's origin.
        Vector3 aim = target->position() + Vector3(0, 0.5f, 0);
        float c = VectorMath::Distance(_tr->position(), aim);
        // A target within this frame's step counts as reached, so the projectile cannot overshoot
        // it. This also keeps c above zero for the division below as long as Speed is not
        // negative: a step of 2 at a distance of 8 covers 0.25 of the way.
        if (c <= step) {
            ReachTarget();
        } else {
            _tr->SetPosition(VectorMath::Lerp(_tr->position(), aim, Mathf::Clamp01(step / c)));
        }
        return;
    }
    Move(step);
}

void BulletController::Move(float moveDistance) {
    // A projectile thrown by physics (the bomb) has no vector: leave its body to the physics world.
    if (moveDistance == 0 || _moveVector == Vector3(0, 0, 0)) return;
    _tr->SetPosition(_tr->position() + _moveVector * moveDistance);
}

void BulletController::SetVector(const Vector3& v) {
    float length = VectorMath::Magnitude(v);
    _moveVector = length > 0.00001f ? v / length : Vector3(0, 0, 0);
    // A zero vector gives no direction to face, so the rotation is left as it was.
    if (length > 0.00001f) transform()->LookAt(transform()->position() + v);
}

void BulletController::SetTargetPosition(const Vector3& /*position*/) {
    Debug::LogError("Can't use SetPosition on BulletController, use it in child classes");
}

void BulletController::OnTriggerEnter(Collider& other) {
    // Trigger volumes are flown through; only solid colliders end the flight.
    if (other.isTrigger()) return;
    for (const Ref<Collider>& handled : _objectsCollidedThisPhysicsFrame)
        if (handled.get() == &other) return;
    // The tag is looked for on the collider's object and on its body, so a friendly actor is also
    // passed through when only its root carries the tag.
    if (CarriesTag(other, FriendlyTag)) return;
    _objectsCollidedThisPhysicsFrame.emplace_back(&other);
    Vector3 point = other.ClosestPoint(_tr->position());
    CollideWithObject(HitObjectOf(other));
    ExplodeByCollide(point);
}

void BulletController::ReachTarget() {
    Transform* target = _target.get();
    if (!target) return;
    // The blast is centred halfway to the target's origin: from x = 4 toward x = 6 it lies at x =
    // 5.
    Vector3 midpoint = (_tr->position() + target->position()) * 0.5f;
    CollideWithObject(target->gameObject());
    ExplodeByCollide(midpoint);
}

void BulletController::CollideWithObject(GameObject* collidedObject) {
    // This is the touch damage alone. With an explosion range, the same object is hit again by
    // Explode if its origin lies within range: 5 health and a Damage of 2 leave 1.
    if (Damage == 0 || !collidedObject) return;
    if (DamageableObject* health = collidedObject->GetComponent<DamageableObject>()) health->SetDamage(Damage);
}

void BulletController::ExplodeByCollide(const Vector3& position) { Explode(position); }

bool BulletController::BeginExplosion() {
    if (_exploded) return false;
    _exploded = true;
    // Keeps a later Update from moving the projectile or ending it by range after it has exploded.
    _travelling = false;
    return true;
}

void BulletController::SpawnImpact(const Vector3& position, bool scale) {
    if (impactParticle.empty()) return;
    if (GameObject* effect = Instantiate(impactParticle, position, FromUpTo(impactNormal))) {
        if (scale) effect->transform()->SetLocalScale(effectsScale);
        Destroy(effect, 3.0f);
    }
}

void BulletController::Explode(const Vector3& position) {
    if (!BeginExplosion()) return;
    if (_explosionRange > 0) {
        for (DamageableObject* health : FindObjectsOfType<DamageableObject>()) {
            if (health->gameObject()->CompareTag(FriendlyTag)) continue;
            // The distance is measured to the object's origin, not to the nearest point of its
            // collider.
            if (VectorMath::Distance(health->transform()->position(), position) <= _explosionRange) health->SetDamage(Damage);
        }
    }
    SpawnImpact(position, true);
    // The flight can only be finished with range left, a speed to divide by and a direction to
    // face.
    if (_bodyFinishesFlight && Speed > 0 && _distance < MaxDistance && _moveVector != Vector3(0, 0, 0))
        if (Transform* body = transform()->Find("Body")) {
            // Detached first, since a child would be removed together with the projectile below.
            body->SetParent(nullptr, true);
            body->LookAt(body->position() + _moveVector);
            body->gameObject()->AddComponent<MovingForward>()->SetSpeed(Speed);
            // The body gets the time the rest of the range takes: a MaxDistance of 10 with 4 flown
            // at Speed 3 leaves 2 s.
            body->gameObject()->AddComponent<DestroyByTime>()->DeathTimer = (MaxDistance - _distance) / Speed;
        }
    Destroy(gameObject());
}

GEARKEEP_REGISTER_COMPONENT(BulletController);
