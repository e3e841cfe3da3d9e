// Fires a laser whenever it is ready, with no target: the beam goes where its start point faces.
#pragma once

#include "engine/core/Core.h"

class AttackAbility;

class LaserController : public Component {
public:
    static constexpr const char* kTypeName = "LaserController";

    void Start() override;
    void Update() override;

private:
    Ref<AttackAbility> _attackAbility;  // the first ability of its own object
};
