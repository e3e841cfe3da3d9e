// Menus on a game controller: the d-pad moves a cursor between the buttons a finger could press now
// (active, interactable and topmost where they stand, so a panel's backdrop hides the HUD behind it),
// the cursor's button is drawn a little larger, and A presses it.
#pragma once

#include "engine/core/Core.h"
#include "engine/ui/UI.h"

class GamepadMenuCursor {
public:
    // Reads this frame's d-pad and A; true when one of them acted.
    bool Update();
    Button* selected() const { return _selected.get(); }
    // Lets go of the cursor (its button back to its size).
    void Clear();

private:
    void Select(Button* button);
    Ref<Button> _selected;
    Vector3 _selectedScale{1, 1, 1};
};
