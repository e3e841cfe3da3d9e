#include "engine/app/EngineModules.h"

#include "engine/animation/Animation.h"
#include "engine/app/SceneLoader.h"
#include "engine/audio/Audio.h"
#include "engine/render/Render.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneData.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"

#include <functional>
#include <memory>
#include <typeindex>

namespace {
void RegisterFactory(const char* name, const std::function<std::unique_ptr<Component>()>& factory) {
    // The registry keys classes by type as well as by name; one probe instance tells the type.
    std::unique_ptr<Component> probe = factory();
    ComponentRegistry::Register(name, std::type_index(typeid(*probe)), factory);
}
}  // namespace

void InstallEngineModules() {
    // Every time: a test may have uninstalled a system, and the order of the passes is checked below.
    SceneData::Install();
    RenderSystem::Install();
    InstallUI();
    InstallAudio();
    InstallAnimation();
    // The UI pass and the 3D pass share one Order, so the frame runs them in the order they joined; a
    // canvas made before the renderer joined would put the UI first, under the 3D pass's clear.
    Engine::RemoveSystem(&UISystem::Get());
    Engine::AddSystem(&UISystem::Get());

    static bool registered = false;
    if (registered) return;
    registered = true;
    for (const RenderComponentType& type : RegisterRenderComponents()) RegisterFactory(type.typeName, type.create);
    RegisterUIComponents(RegisterFactory);
    RegisterAudioComponents(RegisterFactory);
    RegisterAnimationComponents(RegisterFactory);
}
