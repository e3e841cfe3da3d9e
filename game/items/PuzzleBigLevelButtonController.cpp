/*
 * Flips each column found in the scene, so columns in opposite states stay opposite after a press;
 * without columns, a press only logs the count.
 */
#include "game/items/PuzzleBigLevelButtonController.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/items/PuzzleActivatableColumnController.h"

GEARKEEP_REGISTER_COMPONENT(PuzzleBigLevelButtonController);

void PuzzleBigLevelButtonController::Activate() {
    auto columns = FindObjectsOfType<PuzzleActivatableColumnController>();
    Debug::LogDebug("Columns count = " + std::to_string(columns.size()));
    for (PuzzleActivatableColumnController* column : columns) column->Activate();
}
