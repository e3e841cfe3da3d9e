/*
 * Start sets up the menu once: it shows or hides buttons by the saved record and the language,
 * binds clicks to the methods below and asks for the base music. The click methods then load a
 * scene, open a web page or swap the two menu panels. A reset takes two clicks: the first only
 * brings up the confirmation panel, and the second hands the erasing over to a
 * RestartMenuController found among the loaded objects.
 */
#include "game/app/MainMenuController.h"

#include "engine/app/Application.h"
#include "engine/localization/Localization.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/store/SettingsStore.h"
#include "game/app/AppFlow.h"
#include "game/app/MusicPlayer.h"
#include "game/app/RestartMenuController.h"
#include "game/app/SoundController.h"
#include "game/persistence/Constants.h"

namespace {
// The sound controller is looked up at each click, so without one the buttons still work, only
// silently.
void Click() {
    if (SoundController* sounds = SoundController::Instance.get()) sounds->ButtonClick();
}
// An empty reference is skipped, so a scene may leave out a button or panel without a check at
// each call.
void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* go = object.get()) go->SetActive(active);
}
}  // namespace

void MainMenuController::VisitFields(FieldVisitor& v) {
    v.Field("_continueButton", _continueButton);
    v.Field("_newGameButton", _newGameButton);
    v.Field("_vkButton", _vkButton);
    v.Field("_telegramButton", _telegramButton);
    v.Field("_additionalMenu", _additionalMenu);
    v.Field("_resetConfirmationMenu", _resetConfirmationMenu);
    v.Field("_creditsButton", _creditsButton);
    v.Field("_shareButton", _shareButton);
    v.Field("_rateUsButton", _rateUsButton);
    v.Field("_resetButton", _resetButton);
    v.Field("_cancelResetButton", _cancelResetButton);
    v.Field("_acceptResetButton", _acceptResetButton);
    v.Field("_instagramButton", _instagramButton);
}

void MainMenuController::Start() {
    // Only the saved player record tells whether there is a game to continue.
    const bool saved = !SettingsStore::GetString("player-data").empty();
    // The two conditions are opposites, so one of these buttons shows and the other hides. Neither
    // gets its click bound in this method.
    SetActive(_continueButton, saved);
    SetActive(_newGameButton, !saved);

    // The game's language follows the system's (a --language run stands for another system).
    const bool russian = Localization::Language() == "ru";
    SetActive(_vkButton, russian);
    SetActive(_telegramButton, russian);

    AppFlow::BindClick(_creditsButton, this, &MainMenuController::CreditsButtonClicked);
    AppFlow::BindClick(_shareButton, this, &MainMenuController::ShareButtonClicked);
    AppFlow::BindClick(_rateUsButton, this, &MainMenuController::RateUsButtonClicked);
    AppFlow::BindClick(_resetButton, this, &MainMenuController::ResetButtonClicked);
    AppFlow::BindClick(_cancelResetButton, this, &MainMenuController::CancelResetButtonClicked);
    AppFlow::BindClick(_acceptResetButton, this, &MainMenuController::AcceptResetButtonClicked);
    AppFlow::BindClick(_instagramButton, this, &MainMenuController::InstagramButtonClicked);
    AppFlow::BindClick(_vkButton, this, &MainMenuController::VKButtonClicked);
    AppFlow::BindClick(_telegramButton, this, &MainMenuController::TelegramButtonClicked);

    // While the base opening clip is still on, this call leaves it playing. Once the main clip has
    // taken over, the clips differ and the group starts again from its opening.
    if (MusicPlayer* music = MusicPlayer::Instance()) music->PlayBase();
}

void MainMenuController::CreditsButtonClicked() {
    Click();
    AppFlow::LoadScene("CreditsScene", 0.2f, true);
}

void MainMenuController::ShareButtonClicked() { Click(); }

void MainMenuController::RateUsButtonClicked() { Application::OpenURL(Constants::GetCurrentPlatformAppLink()); }

void MainMenuController::ResetButtonClicked() {
    Click();
    // The two panels swap places, and the cancel button does the same swap backwards, so the calls
    // in both methods must stay mirror images.
    SetActive(_additionalMenu, false);
    SetActive(_resetConfirmationMenu, true);
}

void MainMenuController::CancelResetButtonClicked() {
    Click();
    SetActive(_additionalMenu, true);
    SetActive(_resetConfirmationMenu, false);
}

void MainMenuController::AcceptResetButtonClicked() {
    Click();
    // The erase and the scene change both happen inside this call. With no such controller loaded,
    // nothing is erased and the menu stays as it is.
    if (auto* restart = FindObjectOfType<RestartMenuController>()) restart->ResetGameAndStartNew();
}

void MainMenuController::InstagramButtonClicked() {
    Click();
    Application::OpenURL(Constants::instagrammLink);
}

void MainMenuController::VKButtonClicked() {
    Click();
    Application::OpenURL(Constants::vkGroupLink);
}

void MainMenuController::TelegramButtonClicked() {
    Click();
    Application::OpenURL(Constants::telegramGroupLink);
}

GEARKEEP_REGISTER_COMPONENT(MainMenuController);
