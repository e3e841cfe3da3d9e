// The receiving end of the room's logic signals: buttons, puzzles and the room controller hand a
// logic number to the room's activatable object, and each kind decides what the number means.
#pragma once

#include "engine/core/Core.h"

class ActivatableObjectController : public Component {
public:
    static constexpr const char* kTypeName = "ActivatableObjectController";

    // The base ignores every number; each activatable kind overrides this.
    virtual void Activate(int logicNumber);
};
