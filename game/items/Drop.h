// Marks an object as a drop (coins and hearts); the collectors go by the tag "Drop", this is for
// templates and searches.
#pragma once

#include "engine/core/Core.h"

class Drop : public Component {
public:
    static constexpr const char* kTypeName = "Drop";
    Drop() { _receivesUpdates = false; }
};
