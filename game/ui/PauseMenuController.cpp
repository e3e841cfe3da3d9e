/*
 * Stops game time and runs the panels shown meanwhile: pause, key bindings and the question before
 * leaving. Awake connects the buttons to the methods here and hides the panels; Start then lays
 * out the HUD's controls. Pause saves the time scale that Resume, or OnDestroy while still paused,
 * puts back. A tapped key row sets `_waitingFor`, and Update binds the next accepted key to that
 * action; -1 means that no row waits. The settings buttons change `_settings` and pass through
 * ApplySettings, which lays out, saves and relabels.
 */
#include "game/ui/PauseMenuController.h"

#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/localization/Localization.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/app/AppFlow.h"
#include "game/rooms/RoomController.h"
#include "game/ui/InterfaceController.h"

GEARKEEP_REGISTER_COMPONENT(PauseMenuController);

namespace {
void SetShown(const Ref<GameObject>& object, bool shown) {
    if (GameObject* go = object.get()) go->SetActive(shown);
}
// Asks for the state in the hierarchy, so a panel that is active under an inactive parent counts
// as not shown.
bool IsShown(const Ref<GameObject>& object) {
    GameObject* go = object.get();
    return go && go->activeInHierarchy();
}
}  // namespace

Ref<PauseMenuController> PauseMenuController::s_current;

PauseMenuController* PauseMenuController::Current() { return s_current.get(); }

void PauseMenuController::Awake() {
    // The last controller to wake becomes the current one.
    s_current.Reset(this);
    AppFlow::BindClick(_pauseButton, this, &PauseMenuController::Pause);
    AppFlow::BindClick(_resumeButton, this, &PauseMenuController::Resume);
    AppFlow::BindClick(_sizeButton, this, &PauseMenuController::NextControlsSize);
    AppFlow::BindClick(_opacityButton, this, &PauseMenuController::NextControlsOpacity);
    AppFlow::BindClick(_handButton, this, &PauseMenuController::ToggleLeftHanded);
    AppFlow::BindClick(_mainMenuButton, this, &PauseMenuController::AskToLeave);
    AppFlow::BindClick(_stayButton, this, &PauseMenuController::Resume);
    AppFlow::BindClick(_leaveButton, this, &PauseMenuController::Leave);
    AppFlow::BindClick(_keysButton, this, &PauseMenuController::OpenKeys);
    AppFlow::BindClick(_keysDoneButton, this, &PauseMenuController::CloseKeys);
    if (GameObject* panel = _keysPanel.get()) {
        Ref<PauseMenuController> self(this);
        for (int i = 0; i < KeyBindings::Count; ++i) {
            // The row's number is the action's value: for i = 3 the row is Window/Bindings/Key3
            // and a tap waits for KeyAction 3. A row or button that is not found is skipped, and
            // the others still work.
            Transform* row = panel->transform()->Find("Window/Bindings/Key" + std::to_string(i));
            Button* button = row ? row->gameObject()->GetComponent<Button>() : nullptr;
            if (!button) continue;
            AppFlow::AddClickListener(button, [self, i] {
                if (PauseMenuController* p = self.get()) p->WaitForKey(static_cast<KeyAction>(i));
            });
        }
    }
    KeyBindings::Load();
    SetShown(_pausePanel, false);
    SetShown(_confirmPanel, false);
    SetShown(_keysPanel, false);
    Ref<PauseMenuController> self(this);
    // The id is kept because the event belongs to the application, not to this scene: OnDestroy
    // has to take the listener off.
    _focusListener = Application::FocusChanged().AddListener([self](bool focused) {
        PauseMenuController* pause = self.get();
        if (pause && !focused && !pause->IsPaused()) pause->Pause();
    });
    _settings = ControlSettings::Load();
}

void PauseMenuController::Start() {
    // The HUD has woken by now (it is made before this panel in the scene): lay out its controls.
    ApplySettings(false);
}

void PauseMenuController::OnDestroy() {
    Application::FocusChanged().RemoveListener(_focusListener);
    // A scene torn down while paused must not leave the time scale at 0 for the next one. Leave
    // clears `_paused` beforehand, so its scale of 1 is not overwritten here.
    if (_paused) Time::SetTimeScale(_timeScaleBefore);
}

void PauseMenuController::Update() {
    // The pause button stands aside while a menu, a message or the pause panel holds the screen (it is
    // drawn above the HUD's panels).
    InterfaceController* hud = _hud.get();
    SetShown(_pauseButton, !_paused && Time::timeScale() != 0 && !(hud && hud->IsMenuOpen()));
    if (_waitingFor < 0) return;
    for (const std::string& key : Input::keysDown()) {
        if (key == "escape") return;  // Back() cancels
        // A key that Bind turns down leaves the row waiting, and the loop goes on to the next key
        // that went down in this frame.
        if (!KeyBindings::Bind(static_cast<KeyAction>(_waitingFor), key)) continue;
        _waitingFor = -1;
        RefreshKeyLabels();
        return;
    }
}

// Undoes one level per press, innermost first: with a row waiting on the keys panel, the first
// press cancels the wait, the second returns to the pause panel and the third resumes.
void PauseMenuController::Back() {
    if (_waitingFor >= 0) {
        _waitingFor = -1;
        RefreshKeyLabels();
    } else if (IsShown(_keysPanel)) {
        CloseKeys();
    } else {
        Resume();
    }
}

void PauseMenuController::OpenKeys() {
    SetShown(_pausePanel, false);
    SetShown(_keysPanel, true);
    RefreshKeyLabels();
}

void PauseMenuController::CloseKeys() {
    _waitingFor = -1;
    SetShown(_keysPanel, false);
    // The pause panel comes back only while the game is still paused.
    SetShown(_pausePanel, _paused);
}

void PauseMenuController::WaitForKey(KeyAction action) {
    _waitingFor = static_cast<int>(action);
    RefreshKeyLabels();
}

void PauseMenuController::RefreshKeyLabels() {
    GameObject* panel = _keysPanel.get();
    if (!panel) return;
    // The waiting row shows the prompt instead of its key. With `_waitingFor` at -1 no row
    // matches, so calling this after a wait restores the key names.
    for (int i = 0; i < KeyBindings::Count; ++i) {
        Transform* label = panel->transform()->Find("Window/Bindings/Key" + std::to_string(i) + "/Label");
        Text* text = label ? label->gameObject()->GetComponent<Text>() : nullptr;
        if (!text) continue;
        const auto action = static_cast<KeyAction>(i);
        text->text = Localization::Get(KeyBindings::Term(action)) + ": " +
                     (i == _waitingFor ? Localization::Get("KeyPressNew") : Localization::ToUpper(KeyBindings::Key(action)));
    }
}

void PauseMenuController::Pause() {
    // A second call would save the 0 set by the first, and Resume would then leave the game
    // frozen.
    if (_paused) return;
    _paused = true;
    // Whatever scale was in force is kept: 1 in normal play, but 0 when a menu or message had
    // already stopped time, so resuming returns to that menu with the game still stopped.
    _timeScaleBefore = Time::timeScale();
    Time::SetTimeScale(0);
    SetShown(_pausePanel, true);
    SetShown(_confirmPanel, false);
    RefreshLabels();
}

void PauseMenuController::Resume() {
    if (!_paused) return;
    _paused = false;
    _waitingFor = -1;
    SetShown(_pausePanel, false);
    SetShown(_confirmPanel, false);
    SetShown(_keysPanel, false);
    Time::SetTimeScale(_timeScaleBefore);
}

bool PauseMenuController::FightIsOn() {
    RoomController* room = FindObjectOfType<RoomController>();
    // A scene without a room controller counts as having no fight, so AskToLeave leaves at once.
    return room && room->EnemiesCount() > 0;
}

void PauseMenuController::AskToLeave() {
    if (!FightIsOn()) return Leave();
    // The question needs the game stopped even when it was not opened from the pause panel. Pause
    // also shows its own panel, which is why the swap to the question comes after it.
    if (!_paused) Pause();
    SetShown(_pausePanel, false);
    SetShown(_confirmPanel, true);
}

bool PauseMenuController::IsAskingToLeave() const { return IsShown(_confirmPanel); }

void PauseMenuController::Leave() {
    // The menu scene runs on normal time whatever paused this one.
    _paused = false;
    Time::SetTimeScale(1);
    SceneManager::LoadScene("MainMenuScene");
}

void PauseMenuController::NextControlsSize() {
    // The step wraps around: after SizeSteps - 1 comes 0.
    _settings.size = (_settings.size + 1) % ControlSettings::SizeSteps;
    ApplySettings(true);
}

void PauseMenuController::NextControlsOpacity() {
    _settings.opacity = (_settings.opacity + 1) % ControlSettings::OpacitySteps;
    ApplySettings(true);
}

void PauseMenuController::ToggleLeftHanded() {
    _settings.leftHanded = !_settings.leftHanded;
    ApplySettings(true);
}

void PauseMenuController::ApplySettings(bool save) {
    // The layout is captured before the first Apply moves anything, and not again once that has
    // succeeded, so later settings start from the original layout and do not add up. While there
    // is no HUD or the capture fails, each call tries again.
    if (!_layoutCaptured) {
        _hud.Reset(FindObjectOfType<InterfaceController>());
        if (InterfaceController* hud = _hud.get()) _layoutCaptured = _layout.Capture(*hud);
    }
    _layout.Apply(_settings, _sticksHidden);
    if (save) _settings.Save();
    RefreshLabels();
}

void PauseMenuController::SetSticksHidden(bool hidden) {
    if (hidden == _sticksHidden) return;
    _sticksHidden = hidden;
    // Not saved, since hiding the sticks is no choice of the player's.
    ApplySettings(false);
}

void PauseMenuController::RefreshLabels() {
    if (Text* t = _sizeText.get()) t->text = Localization::Get("ControlsSize") + ": " + Localization::Get(_settings.SizeTerm());
    if (Text* t = _opacityText.get())
        t->text = Localization::Get("ControlsOpacity") + ": " + Localization::Get(_settings.OpacityTerm());
    if (Text* t = _handText.get())
        t->text = Localization::Get(_settings.leftHanded ? "ControlsLeftHanded" : "ControlsRightHanded");
}
