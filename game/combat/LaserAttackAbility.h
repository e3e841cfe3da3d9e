// A laser: each attack switches a beam on for `_duration` seconds along the forward direction of its
// start point (which a RotateToTarget may turn toward the player). The beam hurts what it touches at most
// once every 0.5 s and is drawn as a scrolling textured line between a start and an end effect.
#pragma once

#include "engine/core/TemplateRef.h"
#include "game/combat/AttackAbility.h"

class LineRenderer;

class LaserAttackAbility : public AttackAbility {
public:
    static constexpr const char* kTypeName = "LaserAttackAbility";
    static constexpr float beamEndOffset = 0;
    static constexpr float textureScrollSpeed = 8;      // texture lengths per second
    static constexpr float textureLengthScale = 3;      // units of beam per texture repeat
    static constexpr float _laserDamageDelayMax = 0.5f;  // s between two hurts
    static constexpr float kDamageRayLength = 20;       // units
    static constexpr float kDrawRayLength = 10;         // units

    void VisitFields(FieldVisitor& v) override;
    void Update() override;
    void Attack(Transform* target) override;
    void OnDestroy() override;

    bool IsBeamOn() const { return _active; }
    LineRenderer* Line() const { return line.get(); }
    GameObject* BeamStart() const { return beamStart.get(); }
    GameObject* BeamEnd() const { return beamEnd.get(); }

private:
    void UpdateBeam();
    void DrawBeam(const Vector3& start, const Vector3& direction);
    void SwitchOff();

    int _damage = 1;
    int _mask = -1;  // layers the damaging ray can hit
    TemplateRef beamLineRendererPrefab;
    TemplateRef beamStartPrefab;
    TemplateRef beamEndPrefab;
    Ref<Transform> beamStarPoint;  // where the beam starts; its forward is the beam's direction

    Ref<GameObject> beamStart;
    Ref<GameObject> beamEnd;
    Ref<GameObject> beam;
    Ref<LineRenderer> line;
    bool _active = false;
    float _currentLaserDamageDelay = 0;
};
