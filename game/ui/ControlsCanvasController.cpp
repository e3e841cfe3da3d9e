#include "game/ui/ControlsCanvasController.h"

#include "engine/scene/ComponentRegistry.h"

GEARKEEP_REGISTER_COMPONENT(ControlsCanvasController);

Ref<ControlsCanvasController> ControlsCanvasController::Instance;

void ControlsCanvasController::Awake() {
    if (ControlsCanvasController* kept = Instance.get(); kept && kept != this) {
        Destroy(gameObject());
        return;
    }
    Instance = Ref<ControlsCanvasController>(this);
    // Only a root survives a scene load; a nested canvas takes its root along.
    Transform* root = transform();
    while (root->parent()) root = root->parent();
    DontDestroyOnLoad(root->gameObject());
}
