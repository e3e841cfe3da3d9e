// The pause panel of the game scene. It opens from its HUD button, from Escape, and by itself when the
// app loses the player's attention (sent to the background, the window's focus gone): the game time
// stands still (time scale 0, as the map and the big messages do), and coming back leaves the panel up
// until the player resumes, so nothing moves while the player looks away. It holds the two sound
// switches, the touch-control settings and the way to the main menu, which asks first when the room's
// enemies are still alive.
#pragma once

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "game/ui/ControlSettings.h"
#include "game/ui/KeyBindings.h"

class InterfaceController;

class PauseMenuController : public Component {
public:
    static constexpr const char* kTypeName = "PauseMenuController";

    void VisitFields(FieldVisitor& v) override {
        v.Field("_pauseButton", _pauseButton);
        v.Field("_pausePanel", _pausePanel);
        v.Field("_resumeButton", _resumeButton);
        v.Field("_sizeButton", _sizeButton);
        v.Field("_sizeText", _sizeText);
        v.Field("_opacityButton", _opacityButton);
        v.Field("_opacityText", _opacityText);
        v.Field("_handButton", _handButton);
        v.Field("_handText", _handText);
        v.Field("_mainMenuButton", _mainMenuButton);
        v.Field("_confirmPanel", _confirmPanel);
        v.Field("_stayButton", _stayButton);
        v.Field("_leaveButton", _leaveButton);
        v.Field("_keysButton", _keysButton);
        v.Field("_keysPanel", _keysPanel);
        v.Field("_keysDoneButton", _keysDoneButton);
    }
    void Awake() override;
    void Start() override;
    // While a key row waits, the next key that goes down is bound to its action.
    void Update() override;
    void OnDestroy() override;

    // The panel of the active scene, or nullptr. (Escape is the HUD's desktop keys' to route, so that
    // closing the map and pausing never both happen on one press.)
    static PauseMenuController* Current();

    void Pause();
    void Resume();
    // Escape or B: stops waiting for a key, closes the keys panel or the question, or resumes.
    void Back();
    bool IsPaused() const { return _paused; }
    // The main menu now, or after the player confirms when the room is being fought.
    void AskToLeave();
    bool IsAskingToLeave() const;
    void Leave();

    void NextControlsSize();
    void NextControlsOpacity();
    void ToggleLeftHanded();
    void OpenKeys();
    void CloseKeys();
    // The key row of the action waits for the next key.
    void WaitForKey(KeyAction action);
    bool IsWaitingForKey() const { return _waitingFor >= 0; }
    const ControlSettings& controlSettings() const { return _settings; }
    // The on-screen sticks drawn or not (a game controller in use), without changing the settings.
    void SetSticksHidden(bool hidden);
    bool sticksHidden() const { return _sticksHidden; }

private:
    // Lays out the HUD's controls by the settings; `save` stores them too.
    void ApplySettings(bool save);
    void RefreshKeyLabels();
    void RefreshLabels();
    static bool FightIsOn();

    Ref<GameObject> _pauseButton;
    Ref<GameObject> _pausePanel;
    Ref<GameObject> _resumeButton;
    Ref<GameObject> _sizeButton;
    Ref<Text> _sizeText;
    Ref<GameObject> _opacityButton;
    Ref<Text> _opacityText;
    Ref<GameObject> _handButton;
    Ref<Text> _handText;
    Ref<GameObject> _mainMenuButton;
    Ref<GameObject> _confirmPanel;
    Ref<GameObject> _stayButton;
    Ref<GameObject> _leaveButton;
    Ref<GameObject> _keysButton;
    Ref<GameObject> _keysPanel;  // rows Window/Bindings/Key0 … Key9 in the order of KeyAction
    Ref<GameObject> _keysDoneButton;
    int _waitingFor = -1;
    Ref<InterfaceController> _hud;

    bool _paused = false;
    float _timeScaleBefore = 1;
    int _focusListener = 0;
    ControlSettings _settings;
    ControlsLayout _layout;
    bool _layoutCaptured = false;
    bool _sticksHidden = false;
    static Ref<PauseMenuController> s_current;
};
