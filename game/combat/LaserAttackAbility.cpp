/*
 * Keeps a beam on for a timed span: Attack spawns the effects and sets the timer, Update recasts
 * the beam each frame, and SwitchOff removes it all. UpdateBeam casts the damaging ray through
 * `_mask` and, on a hit, hands the span to DrawBeam, which casts a second, shorter ray against all
 * layers to find the visible end. An empty prefab only leaves out its part of the picture; the
 * damage does not depend on it.
 */
#include "game/combat/LaserAttackAbility.h"

#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "game/combat/DamageableObject.h"

namespace {
GameObject* Spawn(const TemplateRef& prefab) {
    if (prefab.empty()) return nullptr;
    return Instantiate(prefab, Vector3(0, 0, 0), Rotation::Identity());
}

void DestroyIfAlive(Ref<GameObject>& object) {
    if (GameObject* go = object.get()) Destroy(go);
    object.Reset();
}
}  // namespace

void LaserAttackAbility::VisitFields(FieldVisitor& v) {
    AttackAbility::VisitFields(v);
    v.Field("_damage", _damage);
    v.Field("_mask", _mask);
    v.Field("beamLineRendererPrefab", beamLineRendererPrefab);
    v.Field("beamStartPrefab", beamStartPrefab);
    v.Field("beamEndPrefab", beamEndPrefab);
    v.Field("beamStarPoint", beamStarPoint);
}

void LaserAttackAbility::Attack(Transform* target) {
    BaseAttack(target);
    // An attack while the beam is still on starts it afresh rather than leaving the old effects behind.
    if (_active) SwitchOff();
    // With no delay left, the UpdateBeam call at the end of this method can already hurt.
    _currentLaserDamageDelay = 0;
    _active = true;
    CancelInvoke("SwitchOff");
    Invoke("SwitchOff", _duration, [this] { SwitchOff(); });
    beamStart.Reset(Spawn(beamStartPrefab));
    beamEnd.Reset(Spawn(beamEndPrefab));
    beam.Reset(Spawn(beamLineRendererPrefab));
    GameObject* beamObject = beam.get();
    line.Reset(beamObject ? beamObject->GetComponent<LineRenderer>() : nullptr);
    UpdateBeam();
}

void LaserAttackAbility::Update() {
    AttackAbility::Update();
    if (_active) UpdateBeam();
}

void LaserAttackAbility::UpdateBeam() {
    // Runs down whether or not the ray hits, so time spent off a target counts too.
    if (_currentLaserDamageDelay > 0) _currentLaserDamageDelay -= Time::deltaTime();
    Transform* from = beamStarPoint ? beamStarPoint.get() : transform();
    Vector3 start = from->position();
    Vector3 direction = VectorMath::Normalized(from->forward());
    auto hit = Physics::Raycast(start, direction, kDamageRayLength, _mask);
    if (!hit) return;
    if (_currentLaserDamageDelay <= 0)
        if (DamageableObject* damageable = hit->gameObject()->GetComponent<DamageableObject>()) {
            // Set only when something was hurt, so a beam resting on a wall stays ready. The delay
            // belongs to the beam, not the victim: after a hurt, another object crossing 0.2 s
            // later is spared.
            _currentLaserDamageDelay = _laserDamageDelayMax;
            damageable->SetDamage(_damage);
        }
    DrawBeam(start, hit->point - start);
}

void LaserAttackAbility::DrawBeam(const Vector3& start, const Vector3& direction) {
    GameObject* startEffect = beamStart.get();
    GameObject* endEffect = beamEnd.get();
    LineRenderer* beamLine = line.get();
    if (beamLine) {
        beamLine->SetPositionCount(2);
        beamLine->SetPosition(0, start);
    }
    if (startEffect) startEffect->transform()->SetPosition(start);

    // The end stops at the first thing of any layer in the way (what the damaging ray skips still ends
    // the picture). Beyond the drawing ray's reach it is the point the damaging ray hit.
    Vector3 unit = VectorMath::Normalized(direction);
    Vector3 end = start + direction;
    // If the damaging ray hit at 15 units and something on another layer stands at 6, the picture
    // ends at 6; with nothing within 10 units it ends at 15.
    if (auto near = Physics::Raycast(start, unit, kDrawRayLength, Physics::AllLayers)) end = near->point - unit * beamEndOffset;

    if (endEffect) endEffect->transform()->SetPosition(end);
    if (beamLine) beamLine->SetPosition(1, end);
    // Each effect faces the other's end of the beam, so this waits until both have been placed.
    if (startEffect && endEffect) {
        startEffect->transform()->LookAt(end);
        endEffect->transform()->LookAt(start);
    }
    if (beamLine)
        if (Material* material = beamLine->material()) {
            // Repeats follow the length, so the texture is not stretched: 6 units of beam show it
            // twice.
            material->mainTextureScale = {VectorMath::Distance(start, end) / textureLengthScale, 1};
            material->mainTextureOffset.x -= textureScrollSpeed * Time::deltaTime();
        }
}

// Reached from the timer and from an Attack that finds the beam still on; cancelling the timer
// keeps the old beam's end from cutting the new one short.
void LaserAttackAbility::SwitchOff() {
    _active = false;
    CancelInvoke("SwitchOff");
    DestroyIfAlive(beamStart);
    DestroyIfAlive(beamEnd);
    DestroyIfAlive(beam);
    line.Reset();
}

// A laser destroyed with its beam on takes the beam with it.
void LaserAttackAbility::OnDestroy() {
    DestroyIfAlive(beamStart);
    DestroyIfAlive(beamEnd);
    DestroyIfAlive(beam);
}

GEARKEEP_REGISTER_COMPONENT(LaserAttackAbility);
