// The main menu: continue or new game by the saved player record, credits, share, rate, the reset with
// its confirmation, and the maker's pages (VK and Telegram only for a Russian-speaking player).
#pragma once

#include "engine/core/Core.h"

class MainMenuController : public Component {
public:
    static constexpr const char* kTypeName = "MainMenuController";

    void VisitFields(FieldVisitor& v) override;
    void Start() override;

    void CreditsButtonClicked();
    void ShareButtonClicked();
    void RateUsButtonClicked();
    void ResetButtonClicked();
    void CancelResetButtonClicked();
    void AcceptResetButtonClicked();
    void InstagramButtonClicked();
    void VKButtonClicked();
    void TelegramButtonClicked();

private:
    Ref<GameObject> _continueButton;
    Ref<GameObject> _newGameButton;
    Ref<GameObject> _vkButton;
    Ref<GameObject> _telegramButton;
    Ref<GameObject> _additionalMenu;
    Ref<GameObject> _resetConfirmationMenu;
    // Further buttons bound to the operations (optional).
    Ref<GameObject> _creditsButton;
    Ref<GameObject> _shareButton;
    Ref<GameObject> _rateUsButton;
    Ref<GameObject> _resetButton;
    Ref<GameObject> _cancelResetButton;
    Ref<GameObject> _acceptResetButton;
    Ref<GameObject> _instagramButton;
};
