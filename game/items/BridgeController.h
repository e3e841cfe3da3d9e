// The bridge: any logic number lowers it over the gap (the animation state "BridgeActivation").
#pragma once

#include "game/items/ActivatableObjectController.h"

class BridgeController : public ActivatableObjectController {
public:
    static constexpr const char* kTypeName = "BridgeController";
    const char* TypeName() const override { return kTypeName; }
    static constexpr const char* ActivationState = "BridgeActivation";

    void Activate(int logicNumber) override;
};
