// The continue / new game / main menu buttons of the main menu and the game-over screen.
#pragma once

#include "engine/core/Core.h"

class RestartMenuController : public Component {
public:
    static constexpr const char* kTypeName = "RestartMenuController";

    void VisitFields(FieldVisitor& v) override;
    void Start() override;

    void Continue();
    void NewGame();
    void MainMenu();
    // Erases the whole store (sound settings and tutorial flags too), then starts a new game.
    void ResetGameAndStartNew();

    static constexpr float kFadeLength = 0.2f;  // seconds

private:
    // Optional buttons bound to the operations above.
    Ref<GameObject> _continueButton;
    Ref<GameObject> _newGameButton;
    Ref<GameObject> _mainMenuButton;
};
