// Marks the button of one entry of the inventory menu; the menu binds what it does.
#pragma once

#include "engine/core/Core.h"

class InventoryButtonController : public Component {
public:
    static constexpr const char* kTypeName = "InventoryButtonController";
    const char* TypeName() const override { return kTypeName; }
};
