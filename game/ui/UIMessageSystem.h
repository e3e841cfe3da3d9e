// The three message popups over the game scene. A small one shows one line for 2 seconds of game time
// while play goes on; a medium and a big one pause the game (time scale 0) until the player closes
// them. The panels are independent: a small message may show over an open medium or big one.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"

class UIMessageSystem : public Component {
public:
    static constexpr const char* kTypeName = "UIMessageSystem";
    const char* TypeName() const override { return kTypeName; }

    static constexpr float SmallMessageSeconds = 2.0f;

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    void ShowSmallMessage(const std::string& text, std::shared_ptr<Sprite> icon = nullptr);
    void HideSmallMessage();
    void ShowMediumMessage(const std::string& text, std::shared_ptr<Sprite> icon = nullptr);
    void HideMediumMessage();
    // Type 1 is the info theme (messages from the developer); any other value the warning theme.
    void ShowBigMessage(const std::string& text, const std::string& fromText, int type);
    void CloseBigMessage();
    bool IsMediumMessageShown() const { return _mediumMessagePanel && _mediumMessagePanel->activeInHierarchy(); }
    bool IsBigMessageShown() const { return _bigMessagePanel && _bigMessagePanel->activeInHierarchy(); }

    // Icons callers pass with medium messages.
    AssetRef<Sprite> IconWrench;
    AssetRef<Sprite> IconSword;
    AssetRef<Sprite> IconPistol;
    AssetRef<Sprite> IconSilverKey;
    AssetRef<Sprite> IconGoldKey;
    AssetRef<Sprite> IconHeart;

private:
    void SetIcon(Image* image, std::shared_ptr<Sprite> icon);
    void BindClose(GameObject* buttonObject, void (UIMessageSystem::*handler)());

    Ref<GameObject> _smallMessagePanel;
    Ref<GameObject> _mediumMessagePanel;
    Ref<GameObject> _bigMessagePanel;
    Ref<Text> _smallMessageText;
    Ref<Text> _mediumMessageText;
    Ref<Image> _smallMessageIconImage;
    Ref<Image> _mediumMessageIconImage;
    // The close buttons of the medium and big panels, bound to their close operations.
    Ref<GameObject> _mediumCloseButton;
    Ref<GameObject> _bigCloseButton;

    struct Binding {
        Ref<Button> button;
        int id;
    };
    std::vector<Binding> _bindings;
};
