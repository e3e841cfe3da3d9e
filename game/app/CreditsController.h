// The credits roll. A tap outside any UI shows the close button for a few seconds; 45 seconds after the
// credits start the button stays for good.
#pragma once

#include "engine/core/Core.h"

class CreditsController : public Component {
public:
    static constexpr const char* kTypeName = "CreditsController";
    static constexpr float _showButtonForeverTime = 45.0f;  // seconds

    void VisitFields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    void ShowButton();
    void HideButton();
    void ShowButtonForever();
    void GoMainMenu();

    bool buttonShowingForever() const { return _buttonShowingForever; }

private:
    Ref<GameObject> _closeButton;  // animator with "ScaleIn" and "ScaleOut"
    float _buttonActiveTime = 4;   // seconds the button stays after a tap
    bool _buttonShowingForever = false;
};
