#include "game/tools/LevelClickableGrid.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"

Vector2 LevelClickableGrid::CellPositionOf(Vector2 screenPoint) const {
    Camera* camera = Camera::main();
    if (!camera) return {-1, -1};
    Vector3 world = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, ClickDepth});
    return {world.x - Offset.x, world.z - Offset.y};
}

void LevelClickableGrid::Update() {
    if (!ClickDelegate) return;
    // The mouse's left button arrives as finger 0 too, so a finger that began this frame is a click.
    for (const Touch& touch : Input::touches()) {
        if (touch.phase != TouchPhase::Began) continue;
        ClickDelegate(CellPositionOf(touch.position));
        return;
    }
}

GEARKEEP_REGISTER_COMPONENT(LevelClickableGrid);
GEARKEEP_REGISTER_COMPONENT(LevelEditorCellController);
