// A pickup the player carries off into the inventory (a silver key, fish feed).
#pragma once

#include "engine/core/Core.h"
#include "game/persistence/PersistenceTypes.h"

class ItemController : public Component {
public:
    static constexpr const char* kTypeName = "ItemController";
    ItemController() { _receivesUpdates = false; }

    void VisitFields(FieldVisitor& v) override { v.Field("Type", Type); }

    // A silver key goes when taken; any other pickup stays and gives one more on every new entry.
    void Collect();
    void Activate() {}

    LevelObjectType Type = LevelObjectType::SilverKey;
};
