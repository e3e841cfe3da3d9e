// Turns a press of the primary button (a finger going down on a phone or under a script) into a cell
// position of the edited room and hands it to the editor.
#pragma once

#include <functional>

#include "engine/core/Core.h"

class LevelClickableGrid : public Component {
public:
    static constexpr const char* kTypeName = "LevelClickableGrid";
    // The camera looks straight down from this height at the floor, so this depth is the floor plane.
    static constexpr float ClickDepth = 10;

    // Gets (world X − Offset.x, world Z − Offset.y): the clicked position in cell units.
    std::function<void(Vector2)> ClickDelegate;
    Vector2 Offset{0, 0};

    void Update() override;
    // The cell position of a view pixel, as Update computes it.
    Vector2 CellPositionOf(Vector2 screenPoint) const;
};

// Marks the objects that draw the editor's cell grid.
class LevelEditorCellController : public Component {
public:
    static constexpr const char* kTypeName = "LevelEditorCellController";
};
