// The render module's components, when the module is part of the build.
#include "engine/scene/EngineComponents.h"

#if __has_include("engine/render/Render.h")
#include "engine/render/Render.h"

void EngineComponents::RegisterRender() {
    for (const auto& type : RegisterRenderComponents()) ComponentRegistry::Register(type.typeName, type.create);
    // Templates name materials, meshes and textures; their loaders need no display, so a headless run
    // without the render system still loads (and checks) them.
    Material::RegisterLoader();
    Mesh::RegisterLoader();
    Texture::RegisterLoader();
}
#else  // not in this build: nothing to register
void EngineComponents::RegisterRender() {}
#endif
