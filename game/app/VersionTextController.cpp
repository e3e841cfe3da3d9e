/*
 * Writes the application's version into the text label beside it at start; without a label it does
 * nothing.
 */
#include "game/app/VersionTextController.h"

#include "engine/app/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UI.h"

void VersionTextController::Start() {
    if (auto* label = GetComponent<Text>()) label->text = Application::Version();
}

GEARKEEP_REGISTER_COMPONENT(VersionTextController);
