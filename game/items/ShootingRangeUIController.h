// The range canvas: the shoot button, the bullets left and the pistol's reload ring, which the range
// controller hooks up when an attempt starts.
#pragma once

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "game/combat/StatusBar.h"
#include "game/ui/BulletsCounter.h"

class ShootingRangeUIController : public Component {
public:
    static constexpr const char* kTypeName = "ShootingRangeUIController";

    Ref<Button> ShootButton;
    Ref<::BulletsCounter> BulletsCounter;
    Ref<GameObject> ReloadingStatusBarObjectToShow;
    Ref<StatusBar> ReloadingStatusBar;

    void VisitFields(FieldVisitor& v) override {
        v.Field("ShootButton", ShootButton);
        v.Field("BulletsCounter", BulletsCounter);
        v.Field("ReloadingStatusBarObjectToShow", ReloadingStatusBarObjectToShow);
        v.Field("ReloadingStatusBar", ReloadingStatusBar);
    }
};
