// Keyboard and mouse play on desktop. The keys drive the HUD's own joysticks and buttons, so the player
// sees exactly what a touch would give:
//   W A S D / arrows   move joystick
//   J                  sword (melee button)
//   K or right mouse   pistol: hold to aim at the mouse pointer, let go to fire (shoot joystick)
//   L                  bomb: hold to aim at the mouse pointer, let go to throw (bomb joystick)
//   Space              jump
//   E                  use / buy
//   M                  map
//   Escape             close the open menu, else pause (and resume from the pause panel)
//   Enter / Escape / E / Space   close the open medium or big message
// While a message or the map holds the game paused, only closing keys and M work (touch is blocked there
// by the popup's backdrop, and the keys follow suit). A key does nothing while its control is hidden (no pistol yet, no boots),
// and a joystick held by a finger is left to the finger.
#pragma once

#include "engine/core/Core.h"

class InterfaceController;
class DynamicFixedJoystick;
class UIMessageSystem;

class DesktopControls : public Component {
public:
    static constexpr const char* kTypeName = "DesktopControls";
    const char* TypeName() const override { return kTypeName; }

    void VisitFields(FieldVisitor& v) override;
    void Update() override;

    // The aim from the player's place on screen towards the mouse pointer, length 1 (zero on the player).
    Vector2 MouseAim() const;

private:
    void DriveAimJoystick(DynamicFixedJoystick* joystick, bool held);
    Ref<InterfaceController> _interface;  // empty: the one on this object
    Ref<UIMessageSystem> _messages;       // empty: the one on this object
};
