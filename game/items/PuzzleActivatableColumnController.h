// A column of the column puzzles: raised (it bars the way) or lowered, and flipped between the two by
// the room's puzzle button together with every other column of the room.
#pragma once

#include "engine/core/Core.h"

class PuzzleActivatableColumnController : public Component {
public:
    static constexpr const char* kTypeName = "PuzzleActivatableColumnController";

    static constexpr const char* ActivatedFlag = "activated";

    void VisitFields(FieldVisitor& v) override {
        v.Field("_isActive", _isActive);
        v.Field("_movingPart", _movingPart);
    }

    void Awake() override;
    // Flips the column: raised becomes lowered and back.
    void Activate();

    bool isActive() const { return _isActive; }

private:
    void ShowState();

    bool _isActive = false;       // raised; the starting state is set on the template
    Ref<GameObject> _movingPart;  // the part the animation moves
};
