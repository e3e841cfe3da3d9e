// The drop table of a damageable object: at its death at most one row is chosen and its copies burst
// out with random impulses.
#pragma once

#include <vector>

#include "engine/core/Core.h"
#include "game/combat/IDropAbility.h"
#include "game/items/DropInfo.h"

class DropAbility : public Component, public IDropAbility {
public:
    static constexpr const char* kTypeName = "DropAbility";

    void VisitFields(FieldVisitor& v) override { v.Field("_items", _items); }

    // Rows are consecutive slices of [0, 1] by their chance; a draw past the last slice drops nothing.
    void Drop() override;
    void DropItem(const DropInfo& item);

    std::vector<DropInfo>& items() { return _items; }

private:
    std::vector<DropInfo> _items;
};
