// The flight of a drop to the player once attracted: physics is taken off it, it follows the player at
// 17 units/s and is absorbed (with its grab effect) on arrival.
#pragma once

#include "engine/core/Core.h"

class MagnetizedObjectController : public Component {
public:
    static constexpr const char* kTypeName = "MagnetizedObjectController";
    static constexpr float c_speed = 17.0f;  // units/s

    // A drop lying in a room has nothing to do each frame; its flight switches the updates on.
    MagnetizedObjectController() { _receivesUpdates = false; }
    void Start() override { _tr.Reset(transform()); }
    void Update() override;

    // Removes the drop's body and colliders, so physics stops moving it and no trigger fires again.
    void MagnetTo(Transform* to);
    bool IsAttracted() const { return static_cast<bool>(_to); }

private:
    Ref<Transform> _to;
    Ref<Transform> _tr;
    bool _attracted = false;
};
