// A button of the room's logic: pressing it hands its logic number to the room's activatable object,
// which decides what the number means. A room without one counts any press as solved.
#pragma once

#include "engine/core/Core.h"

class LevelButtonController : public Component {
public:
    static constexpr const char* kTypeName = "LevelButtonController";

    int LogicNumber = 1;  // the number this button sends

    void VisitFields(FieldVisitor& v) override { v.Field("LogicNumber", LogicNumber); }

    virtual void Activate();

    // Solves the current room through its room controller (logs when the scene has none).
    static void SolveRoom();
};
