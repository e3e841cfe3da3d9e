// A turret hidden under a floor hatch. Raised, it opens the hatch (the animation flag "activated"), turns
// its head toward the player at once and starts firing 1.5 s later, when its own enemy controller comes
// on; hidden, it stops both and sinks back. The final boss raises and lowers the turrets of its room; in a
// room without it the turrets keep their own watch (up `_watchShown` seconds, down `_watchHidden`) while a
// counted enemy of the room is alive, and stay down once the last one is gone.
#pragma once

#include "engine/core/Core.h"

class HiddenTurretController : public Component {
public:
    static constexpr const char* kTypeName = "HiddenTurretController";
    static constexpr float kActivateDelay = 1.5f;  // s from the raising to the first shot

    void VisitFields(FieldVisitor& v) override {
        v.Field("_watchShown", _watchShown);    // s up in the watch; 0: no watch of its own
        v.Field("_watchHidden", _watchHidden);  // s down in the watch, the first time from the start
    }
    void Start() override;

    void Show();
    void Hide();
    // Raised, or on its way up.
    bool IsShown() const { return _shown; }

private:
    void ActivateTurrent();
    Routine Watch();

    float _watchShown = 0;
    float _watchHidden = 3;

    bool _shown = false;
};
