#include "game/app/WorldCanvasInitializer.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UI.h"

void WorldCanvasInitializer::Start() {
    auto* canvas = GetComponent<Canvas>();
    if (!canvas) {
        Debug::LogWarning("WorldCanvasInitializer on '" + gameObject()->name + "' has no canvas beside it");
        return;
    }
    // Without a camera in the scene the canvas keeps what it had (events fall back to the main camera
    // once one appears).
    if (Camera* camera = Camera::main()) canvas->worldCamera = Ref<Camera>(camera);
}

GEARKEEP_REGISTER_COMPONENT(WorldCanvasInitializer);
