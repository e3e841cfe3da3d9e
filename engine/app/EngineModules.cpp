#include "engine/app/EngineModules.h"

#include "engine/animation/Animation.h"
#include "engine/app/DemoComponents.h"
#include "engine/audio/Audio.h"
#include "engine/render/Render.h"
#include "engine/scene/SceneData.h"
#include "engine/ui/UI.h"

void InstallEngineModules() {
    // Every time: each set-up is idempotent, and a test may have uninstalled a system in between.
    // SceneData also registers every engine component type, so templates and scenes can name them.
    SceneData::Install();
    RenderSystem::Install();
    InstallUI();
    InstallAudio();
    InstallAnimation();
    RegisterDemoComponents();
    // Physics comes to life with the first collider or rigid body.
}
