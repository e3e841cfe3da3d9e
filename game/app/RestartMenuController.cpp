/*
 * Each button plays the click sound and loads its own scene with the same fade.
 * ResetGameAndStartNew has no button here: the main menu calls it once the player has confirmed,
 * and it goes on into NewGame.
 */
#include "game/app/RestartMenuController.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/app/AppFlow.h"
#include "game/app/ComixController.h"
#include "game/app/SoundController.h"
#include "game/persistence/GameData.h"

namespace {
void Click() {
    if (SoundController* sounds = SoundController::Instance.get()) sounds->ButtonClick();
}
}  // namespace

void RestartMenuController::VisitFields(FieldVisitor& v) {
    v.Field("_continueButton", _continueButton);
    v.Field("_newGameButton", _newGameButton);
    v.Field("_mainMenuButton", _mainMenuButton);
}

void RestartMenuController::Start() {
    AppFlow::BindClick(_continueButton, this, &RestartMenuController::Continue);
    AppFlow::BindClick(_newGameButton, this, &RestartMenuController::NewGame);
    AppFlow::BindClick(_mainMenuButton, this, &RestartMenuController::MainMenu);
}

void RestartMenuController::Continue() {
    Click();
    AppFlow::LoadScene("GameScene", kFadeLength, true);
}

void RestartMenuController::NewGame() {
    Click();
    // The number is static, so it survives the scene change; it is set before the load so that the
    // next scene finds it.
    ComixController::ComixNumber = 1;
    AppFlow::LoadScene("ComixScene", kFadeLength, true);
}

void RestartMenuController::MainMenu() {
    Click();
    AppFlow::LoadScene("MainMenuScene", kFadeLength, true);
}

void RestartMenuController::ResetGameAndStartNew() {
    // The erase must come first, so that the scene NewGame loads does not start from the old
    // record.
    GameData::FullResetGameData();
    NewGame();
}

GEARKEEP_REGISTER_COMPONENT(RestartMenuController);
