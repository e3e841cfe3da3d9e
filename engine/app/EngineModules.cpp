#include "engine/app/EngineModules.h"

#include "engine/animation/Animation.h"
#include "engine/app/SceneLoader.h"
#include "engine/audio/Audio.h"
#include "engine/render/Render.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneData.h"
#include "engine/ui/UI.h"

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
    static bool installed = false;
    if (installed) return;
    installed = true;

    SceneData::Install();
    RenderSystem::Install();
    InstallUI();
    InstallAudio();
    InstallAnimation();

    for (const RenderComponentType& type : RegisterRenderComponents()) RegisterFactory(type.typeName, type.create);
    RegisterUIComponents(RegisterFactory);
    RegisterAudioComponents(RegisterFactory);
    RegisterAnimationComponents(RegisterFactory);
}
