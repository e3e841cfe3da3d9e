// The physics module's components, when the module is part of the build.
#include "engine/scene/EngineComponents.h"

#if __has_include("engine/physics/Physics.h")
#include "engine/physics/Physics.h"
#include "engine/scene/SceneData.h"

void EngineComponents::RegisterPhysics() {
    RegisterPhysicsComponents();
    // Templates may name layers as the physics layer asset does.
    SceneData::SetLayerResolver([](std::string_view name) { return LayerMask::NameToLayer(name); });
}
#else  // not in this build: nothing to register
void EngineComponents::RegisterPhysics() {}
#endif
