/*
 * Hands the configured frame rate to the application once, on start.
 */
#include "game/app/FPSIncreaser.h"

#include "engine/app/Application.h"
#include "engine/scene/ComponentRegistry.h"

void FPSIncreaser::Start() { Application::SetTargetFrameRate(_frameRate); }

GEARKEEP_REGISTER_COMPONENT(FPSIncreaser);
