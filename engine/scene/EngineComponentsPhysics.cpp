// The physics module's components, when the module is part of the build.
#include "engine/scene/EngineComponents.h"

#if __has_include("engine/physics/Physics.h")
#include "engine/physics/Physics.h"

void EngineComponents::RegisterPhysics() {
    RegisterPhysicsComponents<ComponentRegistry>();
}
#else  // not in this build: nothing to register
void EngineComponents::RegisterPhysics() {}
#endif
