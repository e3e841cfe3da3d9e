// Presses its own object once when it starts, as if it had been touched, so the press handlers there
// (a button that must be held from the first frame, say) run without a real touch.
#pragma once

#include "engine/core/Core.h"

class EventSystemDoNotDestroyOnLoad : public Component {
public:
    static constexpr const char* kTypeName = "EventSystemDoNotDestroyOnLoad";
    void Start() override;
};
