// A turret hidden under a floor hatch. Raised, it opens the hatch (the animation flag "activated"), turns
// its head toward the player at once and starts firing 1.5 s later, when its own enemy controller comes
// on; hidden, it stops both and sinks back. The final boss raises and lowers the turrets of its room.
#pragma once

#include "engine/core/Core.h"

class HiddenTurretController : public Component {
public:
    static constexpr const char* kTypeName = "HiddenTurretController";
    static constexpr float kActivateDelay = 1.5f;  // s from the raising to the first shot

    void Show();
    void Hide();
    // Raised, or on its way up.
    bool IsShown() const { return _shown; }

private:
    void ActivateTurrent();

    bool _shown = false;
};
