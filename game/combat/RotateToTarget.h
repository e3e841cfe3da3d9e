// Turns one part of an actor (a turret head, a gun) to look at its target every frame, optionally
// keeping that part level.
#pragma once

#include "engine/core/Core.h"

class RotateToTarget : public Component {
public:
    static constexpr const char* kTypeName = "RotateToTarget";

    void VisitFields(FieldVisitor& v) override {
        v.Field("_objectToRotate", _objectToRotate);  // the part that turns
        v.Field("_withoutXAxis", _withoutXAxis);      // keep that part level
    }
    void Update() override;

    void SetTarget(Transform* newTarget) { _target.Reset(newTarget); }
    Transform* target() const { return _target.get(); }

private:
    Ref<Transform> _objectToRotate;
    bool _withoutXAxis = false;
    Ref<Transform> _target;
};
