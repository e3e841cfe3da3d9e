// On a terminal of the support room: once the player has used the terminal, one of the room's two
// hidden floors opens (through the terminal's ActivateHiddenFloor1 or ActivateHiddenFloor2, with its
// "ThankYou"), and its heart chest can be reached. The opened floor is stored
// (SupportRoomFloorActivated1/2), so the room controller opens it again on later visits.
#pragma once

#include "engine/core/Core.h"
#include "game/items/UsableLinks.h"

class HiddenFloorOpener : public Component, public IUsableObjectUseListener {
public:
    static constexpr const char* kTypeName = "HiddenFloorOpener";
    const char* TypeName() const override { return kTypeName; }

    int Number = 1;  // the hidden floor it opens (1 or 2)

    void VisitFields(FieldVisitor& v) override { v.Field("Number", Number); }
    void OnUsed(UsableObjectController& usable) override;
};
