// Removes its object once DeathTimer seconds have passed (effects, landing markers).
#pragma once

#include "engine/core/Core.h"

class DestroyByTime : public Component {
public:
    static constexpr const char* kTypeName = "DestroyByTime";
    void VisitFields(FieldVisitor& v) override { v.Field("DeathTimer", DeathTimer); }
    void Update() override;

    float DeathTimer = 1;  // s
    float timer = 0;       // s since the object started
};
