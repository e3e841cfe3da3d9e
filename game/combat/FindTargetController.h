// Keeps the nearest object tagged "Enemy" as its target, searching at start and every 0.1 s.
#pragma once

#include "engine/core/Core.h"

class FindTargetController : public Component {
public:
    static constexpr const char* kTypeName = "FindTargetController";

    void VisitFields(FieldVisitor& v) override { v.Field("Range", Range); }
    void Start() override;

    bool HasTarget() const { return static_cast<bool>(_target); }
    Transform* GetTarget() const { return _target.get(); }
    // Distance to the target; infinite without one.
    float DistanceToTarget() const;

    float Range = 0;  // units; read by the user of the target, not a limit of the search

    static constexpr float kSearchPeriod = 0.1f;  // s

private:
    void Search();

    Ref<Transform> _target;
};
