#include "game/ui/DesktopControls.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/ui/DynamicFixedJoystick.h"
#include "game/ui/InterfaceController.h"
#include "game/ui/PauseMenuController.h"
#include "game/ui/UIMessageSystem.h"

GEARKEEP_REGISTER_COMPONENT(DesktopControls);

void DesktopControls::VisitFields(FieldVisitor& v) {
    v.Field("_interface", _interface);
    v.Field("_messages", _messages);
}

namespace {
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

void DesktopControls::DriveAimJoystick(DynamicFixedJoystick* joystick, bool held) {
    if (!joystick) return;
    if (held)
        joystick->SetKeyInput(MouseAim());
    else
        joystick->ReleaseKeyInput();
}

void DesktopControls::Update() {
    InterfaceController* hud = _interface ? _interface.get() : GetComponent<InterfaceController>();
    if (!hud) return;
    // Escape goes to the pause panel while it is up or the game runs, to the map and messages when they
    // hold the game: one press does one of these, never two.
    PauseMenuController* pause = PauseMenuController::Current();
    if (pause && pause->IsPaused()) {
        if (Input::GetKeyDown("escape")) pause->Resume();
        return;
    }

    // Held joysticks stay as they are over a pause, as a finger's would.
    if (Time::timeScale() == 0) {
        UIMessageSystem* messages = _messages ? _messages.get() : GetComponent<UIMessageSystem>();
        bool closed = false;
        if (messages && AnyKeyDown({"return", "escape", "e", "space"})) {
            closed = messages->IsBigMessageShown() || messages->IsMediumMessageShown();
            if (messages->IsBigMessageShown())
                messages->CloseBigMessage();
            else if (messages->IsMediumMessageShown())
                messages->HideMediumMessage();
        }
        // A message over an open menu closes first; the next Escape closes the menu.
        if (!closed && Input::GetKeyDown("escape") && hud->CloseOpenMenu()) return;
        if (Input::GetKeyDown("m") && hud->IsShown(InterfaceController::Control::Map)) hud->MapButtonClicked();
        return;
    }

    if (DynamicFixedJoystick* move = Drivable(hud->GetMoveJoystic())) {
        Vector2 v{0, 0};
        if (AnyKey({"d", "right"})) v.x += 1;
        if (AnyKey({"a", "left"})) v.x -= 1;
        if (AnyKey({"w", "up"})) v.y += 1;
        if (AnyKey({"s", "down"})) v.y -= 1;
        if (v != Vector2(0, 0))
            move->SetKeyInput(glm::normalize(v));
        else
            move->ReleaseKeyInput();
    }
    DriveAimJoystick(Drivable(hud->GetShootJoystick()), Input::GetKey("k") || Input::GetMouseButton(1));
    DriveAimJoystick(Drivable(hud->GetBombJoystick()), Input::GetKey("l"));

    if (AnyKeyDown({"j"}) && hud->IsShown(InterfaceController::Control::Melee)) hud->MeleeButton();
    if (AnyKeyDown({"space"}) && hud->IsShown(InterfaceController::Control::Jump)) hud->JumpButton();
    if (AnyKeyDown({"e"}) && (hud->IsShown(InterfaceController::Control::Use) || hud->IsShown(InterfaceController::Control::Buy)))
        hud->UseButton();
    if (AnyKeyDown({"m"}) && hud->IsShown(InterfaceController::Control::Map)) hud->MapButtonClicked();
    if (Input::GetKeyDown("escape") && !hud->CloseOpenMenu() && pause) pause->Pause();
}
