// Writes the player's live health into the stored player record, before a move to another room and
// whenever the maximum grows.
#pragma once

#include "engine/core/Core.h"

class PlayerSaver : public Component {
public:
    static constexpr const char* kTypeName = "PlayerSaver";

    // Health (truncated towards zero) and maximum health from the player's DamageableObject on this
    // object; every other field of the record stays as stored.
    void Save();
};
