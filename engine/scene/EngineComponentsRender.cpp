// The render module's components, when the module is part of the build.
#include "engine/scene/EngineComponents.h"

#if __has_include("engine/render/Render.h")
#include "engine/render/Render.h"

void EngineComponents::RegisterRender() {
    for (const auto& type : RegisterRenderComponents()) ComponentRegistry::Register(type.typeName, type.create);
}
#else  // not in this build: nothing to register
void EngineComponents::RegisterRender() {}
#endif
