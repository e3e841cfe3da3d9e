// The big button of the column rooms: a hit flips every column of the room at once instead of sending
// a logic number.
#pragma once

#include "game/items/BigLevelButtonController.h"

class PuzzleBigLevelButtonController : public BigLevelButtonController {
public:
    static constexpr const char* kTypeName = "PuzzleBigLevelButtonController";

    void Activate() override;
};
