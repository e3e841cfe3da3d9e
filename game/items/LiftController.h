// The lift: any logic number runs its trip (the animation state "LiftActivation"), with the lift sound
// at the start and again 2 seconds later, when it sets off back.
#pragma once

#include "game/items/ActivatableObjectController.h"

class LiftController : public ActivatableObjectController {
public:
    static constexpr const char* kTypeName = "LiftController";
    const char* TypeName() const override { return kTypeName; }
    static constexpr const char* ActivationState = "LiftActivation";
    static constexpr float SecondSoundDelay = 2.0f;  // seconds

    void Activate(int logicNumber) override;
    void PlaySound();
};
