/*
 * Shows and hides the close button through two named timers. Start binds the button and sets the
 * long timer; until that fires, each press outside the UI shows the button and restarts the
 * "HideButton" timer. Once the long timer has fired, Update ignores presses.
 */
#include "game/app/CreditsController.h"

#include "engine/animation/Animation.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UI.h"
#include "game/app/AppFlow.h"
#include "game/app/SoundController.h"

namespace {
void PlayOn(GameObject* object, const char* state) {
    if (!object) return;
    if (auto* animator = object->GetComponent<Animator>()) animator->Play(state, 0, 0.0f);
}
}  // namespace

void CreditsController::VisitFields(FieldVisitor& v) {
    v.Field("_closeButton", _closeButton);
    v.Field("_buttonActiveTime", _buttonActiveTime);
}

void CreditsController::Start() {
    AppFlow::BindClick(_closeButton, this, &CreditsController::GoMainMenu);
    Invoke("ShowButtonForever", _showButtonForeverTime, [this] { ShowButtonForever(); });
}

void CreditsController::Update() {
    if (_buttonShowingForever) return;
    Vector2 point;
    if (!AppFlow::PrimaryPointerDown(&point)) return;
    // Taps on the UI (the close button included) belong to it.
    if (EventSystem::RaycastTopmost(point)) return;
    ShowButton();
    // Must follow ShowButton, which cancels any pending "HideButton" and would cancel this one
    // too.
    Invoke("HideButton", _buttonActiveTime, [this] { HideButton(); });
}

void CreditsController::ShowButton() {
    GameObject* button = _closeButton.get();
    // Activated before its animation is played.
    if (button) button->SetActive(true);
    PlayOn(button, "ScaleIn");
    CancelInvoke("HideButton");
}

void CreditsController::HideButton() { PlayOn(_closeButton.get(), "ScaleOut"); }

void CreditsController::ShowButtonForever() {
    // The flag stops Update from scheduling another hide, and ShowButton cancels one already
    // waiting.
    _buttonShowingForever = true;
    ShowButton();
}

void CreditsController::GoMainMenu() {
    if (SoundController* sounds = SoundController::Instance.get()) sounds->CreditsCloseButton();
    AppFlow::LoadScene("MainMenuScene", 0.2f, true);
}

GEARKEEP_REGISTER_COMPONENT(CreditsController);
