// The loot drop a dying object throws. The drop component (DropAbility, with the items) implements it;
// the health component only needs to find one on its object, so it works with or without items.
#pragma once

class IDropAbility {
public:
    virtual ~IDropAbility() = default;
    // Chooses at most one row of the drop table and throws it.
    virtual void Drop() = 0;
};
