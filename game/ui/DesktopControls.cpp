#include "game/ui/DesktopControls.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/ui/DynamicFixedJoystick.h"
#include "game/ui/InterfaceController.h"
#include "game/ui/KeyBindings.h"
#include "game/ui/PauseMenuController.h"
#include "game/ui/UIMessageSystem.h"

GEARKEEP_REGISTER_COMPONENT(DesktopControls);

void DesktopControls::VisitFields(FieldVisitor& v) {
    v.Field("_interface", _interface);
    v.Field("_messages", _messages);
}

namespace {
const char* Bound(KeyAction action) { return KeyBindings::Key(action).c_str(); }
bool AnyKey(std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (Input::GetKey(k)) return true;
    return false;
}
bool AnyKeyDown(std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (Input::GetKeyDown(k)) return true;
    return false;
}
DynamicFixedJoystick* Drivable(Joystick* joystick) {
    auto* j = dynamic_cast<DynamicFixedJoystick*>(joystick);
    return j && j->isActiveAndEnabled() ? j : nullptr;
}
}  // namespace

Vector2 DesktopControls::MouseAim() const {
    Vector2 from = Input::screenSize() * 0.5f;
    if (Camera* camera = Camera::main())
        if (GameObject* player = GameObject::Find("Player")) {
            Vector3 p = camera->WorldToScreenPoint(player->transform()->position());
            if (p.z > 0) from = {p.x, p.y};
        }
    Vector2 d = Input::mousePosition() - from;
    float length = glm::length(d);
    return length > 1e-3f ? d / length : Vector2(0, 0);
}

void DesktopControls::DriveAimJoystick(DynamicFixedJoystick* joystick, bool held, Vector2 aim) {
    if (!joystick) return;
    if (held)
        joystick->SetKeyInput(aim);
    else
        joystick->ReleaseKeyInput();
}

namespace {
bool PadDown(GamepadButton b) { return Input::gamepadConnected() && Input::GetGamepadButtonDown(b); }
Vector2 PadStick(GamepadAxis x, GamepadAxis y) {
    if (!Input::gamepadConnected()) return {0, 0};
    return {Input::GetGamepadAxis(x), Input::GetGamepadAxis(y)};
}
constexpr float kMoveDeadZone = 0.2f;
constexpr float kAimDeadZone = 0.3f;
}  // namespace

void DesktopControls::ShowSticksFor(PauseMenuController* pause) {
    // The on-screen sticks make way for a controller in use and come back at the first touch.
    bool padInUse = _padInUse;
    if (Input::gamepadConnected() && Input::gamepadActiveThisFrame()) padInUse = true;
    for (const Touch& t : Input::touches())
        if (t.phase == TouchPhase::Began) padInUse = false;
    if (!Input::gamepadConnected()) padInUse = false;
    if (padInUse == _padInUse) return;
    _padInUse = padInUse;
    if (pause) pause->SetSticksHidden(padInUse);
}

void DesktopControls::Update() {
    InterfaceController* hud = _interface ? _interface.get() : GetComponent<InterfaceController>();
    if (!hud) return;
    // Escape (B or Start on a controller) goes to the pause panel while it is up or the game runs, to
    // the map and messages when they hold the game: one press does one of these, never two.
    PauseMenuController* pause = PauseMenuController::Current();
    ShowSticksFor(pause);
    if (pause && pause->IsPaused()) {
        _cursor.Update();
        if (PadDown(GamepadButton::Start)) pause->Resume();
        else if (Input::GetKeyDown("escape") || PadDown(GamepadButton::B)) pause->Back();
        return;
    }

    // Held joysticks stay as they are over a pause, as a finger's would.
    if (Time::timeScale() == 0) {
        UIMessageSystem* messages = _messages ? _messages.get() : GetComponent<UIMessageSystem>();
        bool closed = false;
        const bool messageShown = messages && (messages->IsBigMessageShown() || messages->IsMediumMessageShown());
        if (messageShown && (AnyKeyDown({"return", "escape", Bound(KeyAction::Use), Bound(KeyAction::Jump)}) || PadDown(GamepadButton::A) || PadDown(GamepadButton::B))) {
            closed = true;
            if (messages->IsBigMessageShown())
                messages->CloseBigMessage();
            else
                messages->HideMediumMessage();
        }
        if (!closed && !messageShown) _cursor.Update();
        // A message over an open menu closes first; the next Escape closes the menu.
        if (!closed && (Input::GetKeyDown("escape") || PadDown(GamepadButton::B)) && hud->CloseOpenMenu()) return;
        if ((Input::GetKeyDown(Bound(KeyAction::Map)) || PadDown(GamepadButton::Back)) && hud->IsShown(InterfaceController::Control::Map))
            hud->MapButtonClicked();
        return;
    }
    _cursor.Clear();

    if (DynamicFixedJoystick* move = Drivable(hud->GetMoveJoystic())) {
        Vector2 v{0, 0};
        if (AnyKey({Bound(KeyAction::MoveRight), "right"})) v.x += 1;
        if (AnyKey({Bound(KeyAction::MoveLeft), "left"})) v.x -= 1;
        if (AnyKey({Bound(KeyAction::MoveUp), "up"})) v.y += 1;
        if (AnyKey({Bound(KeyAction::MoveDown), "down"})) v.y -= 1;
        Vector2 stick = PadStick(GamepadAxis::LeftX, GamepadAxis::LeftY);
        if (v != Vector2(0, 0))
            move->SetKeyInput(glm::normalize(v));
        else if (glm::length(stick) > kMoveDeadZone)
            move->SetKeyInput(glm::length(stick) > 1 ? glm::normalize(stick) : stick);  // a stick walks as far as it leans
        else
            move->ReleaseKeyInput();
    }
    // The right stick aims; on its own it holds the pistol and fires when it comes back to the middle
    // (as the on-screen stick fires on release); with the left trigger held it aims the bomb instead,
    // thrown when the trigger is let go.
    Vector2 right = PadStick(GamepadAxis::RightX, GamepadAxis::RightY);
    if (glm::length(right) > kAimDeadZone) _padAim = glm::normalize(right);
    const bool bombTrigger = Input::gamepadConnected() && Input::GetGamepadAxis(GamepadAxis::TriggerLeft) > 0.5f;
    const bool padShoot = !bombTrigger && glm::length(right) > kAimDeadZone;
    const bool keyShoot = Input::GetKey(Bound(KeyAction::Pistol)) || Input::GetMouseButton(1);
    DriveAimJoystick(Drivable(hud->GetShootJoystick()), keyShoot || padShoot, keyShoot ? MouseAim() : _padAim);
    const bool keyBomb = Input::GetKey(Bound(KeyAction::Bomb));
    DriveAimJoystick(Drivable(hud->GetBombJoystick()), keyBomb || bombTrigger, keyBomb ? MouseAim() : _padAim);

    if ((Input::GetKeyDown(Bound(KeyAction::Sword)) || PadDown(GamepadButton::X)) && hud->IsShown(InterfaceController::Control::Melee)) hud->MeleeButton();
    if ((Input::GetKeyDown(Bound(KeyAction::Jump)) || PadDown(GamepadButton::A)) && hud->IsShown(InterfaceController::Control::Jump)) hud->JumpButton();
    if ((Input::GetKeyDown(Bound(KeyAction::Use)) || PadDown(GamepadButton::Y)) &&
        (hud->IsShown(InterfaceController::Control::Use) || hud->IsShown(InterfaceController::Control::Buy)))
        hud->UseButton();
    if ((Input::GetKeyDown(Bound(KeyAction::Map)) || PadDown(GamepadButton::Back)) && hud->IsShown(InterfaceController::Control::Map)) hud->MapButtonClicked();
    if ((Input::GetKeyDown("escape") || PadDown(GamepadButton::B)) && hud->CloseOpenMenu()) return;
    if ((Input::GetKeyDown("escape") || PadDown(GamepadButton::Start)) && pause) pause->Pause();
}
