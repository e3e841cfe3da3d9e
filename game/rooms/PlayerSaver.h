// Writes the player's live health into the stored player record: before a move to another room, and
// at once whenever health is restored or the maximum grows, so a player whose app is killed afterwards
// keeps it. Damage taken inside a room is stored with the next of these.
#pragma once

#include "engine/core/Core.h"

class PlayerSaver : public Component {
public:
    static constexpr const char* kTypeName = "PlayerSaver";

    // Health (truncated towards zero) and maximum health from the player's DamageableObject on this
    // object; every other field of the record stays as stored.
    void Save();

    // Saves through the player saver on `near`'s object or a parent, else the scene's. With neither
    // (a room built without a player) it logs a warning and stores nothing.
    static void SaveLiveHealth(const Component* near = nullptr);
};
