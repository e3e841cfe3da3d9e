// A floor that opens once: the hatch over a hidden button or chest, and the hidden floors of the
// support room. Opening sets the animator flag "activated" (the template's controller plays the lids
// sliding away and the platform rising) and removes this component, so the floor keeps its open pose
// and no later signal reaches it. Whether a room is solved is kept by the world record, not here.
#pragma once

#include "game/items/ActivatableObjectController.h"

class ActivatableFloorController : public ActivatableObjectController {
public:
    static constexpr const char* kTypeName = "ActivatableFloorController";

    static constexpr const char* ActivatedFlag = "activated";

    void Activate(int logicNumber) override;

protected:
    void Open();
};
