// The player's choices for the on-screen controls — size, opacity, and a left-handed layout — kept in
// the settings store under keys of their own (docs/settings.md), and the HUD's controls laid out by
// them. The template's layout is the right-handed, full-opacity, normal-size one.
#pragma once

#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"

class InterfaceController;

struct ControlSettings {
    static constexpr const char* SizeKey = "controls-size";                // 0 normal, 1 large, 2 largest
    static constexpr const char* OpacityKey = "controls-opacity";          // 0: 100 %, 1: 75 %, 2: 50 %
    static constexpr const char* LeftHandedKey = "controls-left-handed";  // 1: move stick on the right
    static constexpr int SizeSteps = 3;
    static constexpr int OpacitySteps = 3;

    int size = 0;
    int opacity = 0;
    bool leftHanded = false;

    // The stored choices; a stored value out of its range reads as the default, with a log line.
    static ControlSettings Load();
    void Save() const;
    // How much bigger than the template the sticks and the round buttons are drawn: 1, 1.1, 1.2.
    float Scale() const;
    // The alpha the controls are drawn with: 1, 0.75, 0.5.
    float Alpha() const;
    // Term keys of the current size and opacity steps ("ControlsSizeNormal", "ControlsOpacity75", …).
    const char* SizeTerm() const;
    const char* OpacityTerm() const;
    bool operator==(const ControlSettings&) const = default;
};

// The HUD's controls as the template placed them, and those places changed by the settings. The sticks
// keep their (large) touch areas and draw their base bigger; the round buttons grow about their
// centres; the use and buy buttons keep their size (already a thumb's width and more). Left-handed
// swaps the move stick and the attack cluster between the bottom corners, mirrored. Every graphic of a
// control takes the opacity.
class ControlsLayout {
public:
    // Remembers the template's layout of the HUD's controls; false when the HUD has none of them.
    bool Capture(const InterfaceController& hud);
    // `sticksHidden` draws the three sticks fully transparent (they still take touches).
    void Apply(const ControlSettings& settings, bool sticksHidden = false) const;
    // The controls' names under the HUD's "Main" canvas.
    static const std::vector<const char*>& ControlNames();

private:
    struct Scaled {
        Ref<Transform> transform;
        Vector3 scale;
    };
    struct Element {
        Ref<RectTransform> rect;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition;
        std::vector<Scaled> scaled;  // the control itself, or a stick's drawn parts
        std::vector<std::pair<Ref<Graphic>, float>> alphas;
        bool stick = false;
    };
    std::vector<Element> _elements;
};
