// On the player's trigger volume: walking into an open door stores the room behind it, saves the
// player's health and reloads the game scene, which builds that room. The map's teleport goes the same
// way without a direction.
#pragma once

#include "engine/core/Core.h"

class DoorController;

class DoorUser : public Component {
public:
    static constexpr const char* kTypeName = "DoorUser";

    static constexpr float FadeLength = 0.2f;  // seconds of each fade of a room change
    static constexpr const char* GameScene = "GameScene";

    void OnTriggerEnter(Collider& other) override;
    void UseDoor(DoorController& door);

    // The map's teleport to the grid place (x, y).
    static void Teleport(Vector2Int place);

    bool DoorUsed() const { return _used; }

private:
    // The scene is on its way out once a door was used: another touch in the fade would move the
    // stored room a second time.
    bool _used = false;
};
