// A projectile: flies straight or homes on a target, vanishes after its range, passes through its own
// side (FriendlyTag), damages what it touches and may explode with area damage. The variants (artillery
// arc, sticky timer, bomb) override the virtual steps.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/TemplateRef.h"

class Collider;

class BulletController : public Component {
public:
    static constexpr const char* kTypeName = "BulletController";

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override { Setup(); }
    void Update() override;
    void FixedUpdate() override { _objectsCollidedThisPhysicsFrame.clear(); }
    void OnTriggerEnter(Collider& other) override;

    // Straight flight along v (normalised; zero for a zero vector), facing that way.
    void SetVector(const Vector3& v);
    void SetTargetToFollow(Transform* target) { _target.Reset(target); }
    // Only lobbed projectiles fly to a point; the plain one logs an error.
    virtual void SetTargetPosition(const Vector3& position);
    // The homing flight arrived.
    void ReachTarget();

    float Speed = 1;          // units/s
    int Damage = 1;           // on touch and by the explosion; 0 deals no touch damage
    float MaxDistance = 1;    // units travelled before the projectile vanishes
    std::string FriendlyTag;  // the attacker's tag: spared by touch and explosion
    Ref<Transform> _target;   // homing target, may be empty

    const Vector3& moveVector() const { return _moveVector; }
    float distance() const { return _distance; }
    float explosionRange() const { return _explosionRange; }

    // Explosions are ended here once: two colliders met in one step both take their touch, but the area
    // damage and the impact effect come once.
    bool HasExploded() const { return _exploded; }

protected:
    virtual void Setup();
    virtual void Move(float moveDistance);
    virtual void CollideWithObject(GameObject* collidedObject);
    virtual void ExplodeByCollide(const Vector3& position);
    virtual void Explode(const Vector3& position);

    // The impact effect at p, up turned to impactNormal; scaled to effectsScale when `scale`.
    void SpawnImpact(const Vector3& position, bool scale);
    // False once the explosion ran; marks it as running.
    bool BeginExplosion();

    // Sticky projectiles stop travelling once they hold on to something.
    bool _travelling = true;

    Vector3 _moveVector{0, 0, 0};
    float _distance = 0;
    TemplateRef impactParticle;
    TemplateRef projectileParticle;
    TemplateRef muzzleParticle;
    Vector3 impactNormal{0, 1, 0};
    float _explosionRange = 0;  // units; 0 or less: no area damage
    // The visible child "Body" flies on to the end of the range when a hit ends the projectile early, so
    // a sword's slash is seen for its whole swing (the hit itself still happens once, where it touched).
    bool _bodyFinishesFlight = false;
    Vector3 effectsScale{0.5f, 0.5f, 0.5f};
    std::vector<Ref<Collider>> _objectsCollidedThisPhysicsFrame;
    Transform* _tr = nullptr;

private:
    bool _exploded = false;
};
