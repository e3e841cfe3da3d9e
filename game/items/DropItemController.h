// What a drop pays when the player draws it in, and the effect left where it is absorbed.
#pragma once

#include "engine/core/Core.h"
#include "engine/core/TemplateRef.h"

enum class DropItemType { Coin = 1, Heal = 2 };

class DropItemController : public Component {
public:
    static constexpr const char* kTypeName = "DropItemController";
    DropItemController() { _receivesUpdates = false; }

    void VisitFields(FieldVisitor& v) override {
        v.Field("Type", Type);
        v.Field("GrabEffect", GrabEffect);
    }

    DropItemType Type = DropItemType::Coin;
    TemplateRef GrabEffect;  // may be empty
};
