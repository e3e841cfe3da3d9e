/*
 * Shows the three message popups and stops game time for the two larger ones. Each Show method
 * activates its panel, fills in the text, plays the opening animation and a sound; the small and
 * medium ones also set an icon. The small panel is hidden by a timer, while the others wait for a
 * close button that Awake binds through BindClose. Showing a medium or big message sets the time
 * scale to 0 and closing it sets 1.
 */
#include "game/ui/UIMessageSystem.h"

#include "engine/animation/Animation.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/ui/BigMessageUIController.h"
#include "game/ui/UISound.h"

GEARKEEP_REGISTER_COMPONENT(UIMessageSystem);

// `_bindings` is not visited, as Awake builds it anew at run time.
void UIMessageSystem::VisitFields(FieldVisitor& v) {
    v.Field("_smallMessagePanel", _smallMessagePanel);
    v.Field("_mediumMessagePanel", _mediumMessagePanel);
    v.Field("_bigMessagePanel", _bigMessagePanel);
    v.Field("_smallMessageText", _smallMessageText);
    v.Field("_mediumMessageText", _mediumMessageText);
    v.Field("_smallMessageIconImage", _smallMessageIconImage);
    v.Field("_mediumMessageIconImage", _mediumMessageIconImage);
    v.Field("_mediumCloseButton", _mediumCloseButton);
    v.Field("_bigCloseButton", _bigCloseButton);
    v.Field("IconWrench", IconWrench);
    v.Field("IconSword", IconSword);
    v.Field("IconPistol", IconPistol);
    v.Field("IconSilverKey", IconSilverKey);
    v.Field("IconGoldKey", IconGoldKey);
    v.Field("IconHeart", IconHeart);
}

void UIMessageSystem::Awake() {
    BindClose(_mediumCloseButton.get(), &UIMessageSystem::HideMediumMessage);
    BindClose(_bigCloseButton.get(), &UIMessageSystem::CloseBigMessage);
}

// One routine serves both close buttons, with the handler passed as a member pointer. A missing
// button is skipped and adds no binding.
void UIMessageSystem::BindClose(GameObject* buttonObject, void (UIMessageSystem::*handler)()) {
    Button* button = buttonObject ? buttonObject->GetComponent<Button>() : nullptr;
    if (!button) return;
    Ref<UIMessageSystem> self(this);
    int id = button->onClick.AddListener([self, handler] {
        if (UIMessageSystem* m = self.get()) (m->*handler)();
    });
    // The id is stored with its button so that OnDestroy can remove exactly this listener; a
    // button that is already gone by then is passed over.
    _bindings.push_back({Ref<Button>(button), id});
}

void UIMessageSystem::OnDestroy() {
    for (auto& b : _bindings)
        if (Button* button = b.button.get()) button->onClick.RemoveListener(b.id);
    _bindings.clear();
}

namespace {
// Starts the state from time 0, so a message that replaces one still on screen opens afresh.
void PlayOpening(Animator* animator) {
    if (animator) animator->Play("HorizontalOpening", -1, 0);
}
}  // namespace

void UIMessageSystem::SetIcon(Image* image, std::shared_ptr<Sprite> icon) {
    if (!image) return;
    // Without an icon the image is hidden, or the previous message's icon would stay beside the
    // new text. The next message with an icon turns it on again.
    if (!icon) {
        image->gameObject()->SetActive(false);
        return;
    }
    image->gameObject()->SetActive(true);
    image->SetSprite(std::move(icon));
}

void UIMessageSystem::ShowSmallMessage(const std::string& text, std::shared_ptr<Sprite> icon) {
    GameObject* panel = _smallMessagePanel.get();
    // Activated before the animation is played, because an animator goes back to its default state
    // when it is enabled.
    if (panel) panel->SetActive(true);
    if (Text* label = _smallMessageText.get()) label->text = text;
    if (panel) PlayOpening(panel->GetComponent<Animator>());
    UISound::PopupSmall();
    // Drops the timer of an earlier message. If a second message comes 1.5 seconds after the
    // first, it stays until 3.5 rather than vanishing at 2.
    CancelInvoke("HideSmallMessage");
    Invoke("HideSmallMessage", SmallMessageSeconds, [this] { HideSmallMessage(); });
    SetIcon(_smallMessageIconImage.get(), std::move(icon));
}

void UIMessageSystem::HideSmallMessage() {
    if (GameObject* panel = _smallMessagePanel.get()) panel->SetActive(false);
}

void UIMessageSystem::ShowMediumMessage(const std::string& text, std::shared_ptr<Sprite> icon) {
    GameObject* panel = _mediumMessagePanel.get();
    // Without a panel there would be nothing to close, and the pause would never end.
    if (!panel) {
        Debug::LogError("UIMessageSystem: no medium panel for \"" + text + "\"");
        return;
    }
    panel->SetActive(true);
    if (Text* label = _mediumMessageText.get()) label->text = text;
    PlayOpening(panel->GetComponentInChildren<Animator>(true));
    UISound::PopupMedium();
    SetIcon(_mediumMessageIconImage.get(), std::move(icon));
    Time::SetTimeScale(0);
}

void UIMessageSystem::HideMediumMessage() {
    if (GameObject* panel = _mediumMessagePanel.get()) panel->SetActive(false);
    Time::SetTimeScale(1);
}

void UIMessageSystem::ShowBigMessage(const std::string& text, const std::string& fromText, int type) {
    GameObject* panel = _bigMessagePanel.get();
    // Checked before time is stopped, for the same reason as in ShowMediumMessage.
    if (!panel) {
        Debug::LogError("UIMessageSystem: no big panel for \"" + text + "\"");
        return;
    }
    Time::SetTimeScale(0);
    panel->SetActive(true);
    PlayOpening(panel->GetComponentInChildren<Animator>(true));
    if (auto* letter = panel->GetComponent<BigMessageUIController>()) {
        // The sender gets a colon here, so callers pass the bare name: "Shop" is shown as "Shop:".
        letter->Setup(fromText + ":", text);
        if (type == 1)
            letter->ShowInfoTheme();
        else
            letter->ShowWarningTheme();
    }
    UISound::PopupBig();
}

void UIMessageSystem::CloseBigMessage() {
    UISound::PopupClose();
    if (GameObject* panel = _bigMessagePanel.get()) panel->SetActive(false);
    Time::SetTimeScale(1);
}
