// Keyboard, mouse and game-controller play (the keys below are the defaults; the pause panel rebinds
// them, KeyBindings). The keys and the controller drive the HUD's own joysticks
// and buttons, so the player sees exactly what a touch would give:
//   W A S D / arrows   move joystick
//   J                  sword (melee button)
//   K or right mouse   pistol: hold to aim at the mouse pointer, let go to fire (shoot joystick)
//   L                  bomb: hold to aim at the mouse pointer, let go to throw (bomb joystick)
//   Space              jump
//   E                  use / buy
//   M                  map
//   Escape             close the open menu, else pause (and resume from the pause panel)
// A game controller: left stick moves, right stick aims the pistol and fires when let go, left trigger
// held makes the right stick aim a bomb (thrown when the trigger is let go), X sword, A jump, Y use/buy,
// Back map, Start pause, B closes a message or menu; in menus the d-pad moves a cursor and A presses.
//   Enter / Escape / E / Space   close the open medium or big message
// While a message or the map holds the game paused, only closing keys and M work (touch is blocked there
// by the popup's backdrop, and the keys follow suit). A key does nothing while its control is hidden (no pistol yet, no boots),
// and a joystick held by a finger is left to the finger.
#pragma once

#include "engine/core/Core.h"
#include "game/ui/GamepadMenuCursor.h"

class InterfaceController;
class DynamicFixedJoystick;
class UIMessageSystem;
class PauseMenuController;

class DesktopControls : public Component {
public:
    static constexpr const char* kTypeName = "DesktopControls";
    const char* TypeName() const override { return kTypeName; }

    void VisitFields(FieldVisitor& v) override;
    void Update() override;

    // The aim from the player's place on screen towards the mouse pointer, length 1 (zero on the player).
    Vector2 MouseAim() const;

private:
    void DriveAimJoystick(DynamicFixedJoystick* joystick, bool held, Vector2 aim);
    void ShowSticksFor(PauseMenuController* pause);
    Ref<InterfaceController> _interface;  // empty: the one on this object
    Ref<UIMessageSystem> _messages;       // empty: the one on this object
    GamepadMenuCursor _cursor;
    Vector2 _padAim{0, 1};  // the right stick's last direction past its dead zone
    bool _padInUse = false;
};
