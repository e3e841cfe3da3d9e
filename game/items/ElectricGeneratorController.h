// The generator of room 42. Dark until a button arms it (Activate): room 42 counts as solved, the
// player can use things again, the generator glows. Using its terminal switches it on (TurnOnAndSave):
// the lights come back, home (41) counts as solved and the generator's room records it running, so
// both states come back on later visits through the room controller.
#pragma once

#include "game/items/ActivatableObjectController.h"

class ElectricGeneratorController : public ActivatableObjectController {
public:
    static constexpr const char* kTypeName = "ElectricGeneratorController";
    const char* TypeName() const override { return kTypeName; }
    static constexpr const char* HighlightingFlag = "highlighting";
    static constexpr const char* ActivatedFlag = "activated";

    void VisitFields(FieldVisitor& v) override { v.Field("_terminalToActivate", _terminalToActivate); }

    void Activate(int logicNumber) override;
    void Highlighting();
    void TurnOnAndSave();
    void TurnOnVisual();

private:
    void SetFlag(const char* flag);

    Ref<GameObject> _terminalToActivate;  // removed once the generator runs
};
