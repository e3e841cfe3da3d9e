// A target of the shooting range: it drifts to its own left at one unit a second, reports a hit that
// destroys it, and leaves (reporting that too) when its time is up. ShootingRangeEndArea, the trigger
// behind the targets, reports every shot that flies past them.
#pragma once

#include "engine/core/Core.h"
#include "game/combat/IDamageableObjectDelegate.h"

class Collider;

class ShootingRangeTargetController : public Component, public IDamageableObjectDelegate {
public:
    static constexpr const char* kTypeName = "ShootingRangeTargetController";

    static constexpr float Speed = 1;  // units per second

    void VisitFields(FieldVisitor& v) override { v.Field("_destroyTime", _destroyTime); }

    void Start() override;
    void Update() override;
    void OnDeath() override;
    void GoAway();

private:
    float _destroyTime = 10;  // seconds a target lives
    Ref<Transform> _transform;
};

class ShootingRangeEndArea : public Component {
public:
    static constexpr const char* kTypeName = "ShootingRangeEndArea";
    ShootingRangeEndArea() { _receivesUpdates = false; }

    void OnTriggerEnter(Collider& other) override;
};
