// One of the two hidden floors of the support room: it opens only for its own number (1 or 2), so
// the room can open either floor alone.
#pragma once

#include "game/items/ActivatableFloorController.h"

class HiddenActivatableFloorController : public ActivatableFloorController {
public:
    static constexpr const char* kTypeName = "HiddenActivatableFloorController";

    int Number = 1;

    void VisitFields(FieldVisitor& v) override { v.Field("Number", Number); }
    void Activate(int logicNumber) override;
};
