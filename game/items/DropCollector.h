// On the player: its trigger volume is the attraction radius. A drop that comes in is drawn to the
// player and paid out at once (a part or a health point), so a drop in flight is already counted.
#pragma once

#include "engine/core/Core.h"

class DropCollector : public Component {
public:
    static constexpr const char* kTypeName = "DropCollector";
    DropCollector() { _receivesUpdates = false; }

    void OnTriggerEnter(Collider& other) override;
};
