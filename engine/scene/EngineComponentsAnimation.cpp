// The animation module's components, when the module is part of the build.
#include "engine/scene/EngineComponents.h"

#if __has_include("engine/animation/Animation.h")
#include "engine/animation/Animation.h"

void EngineComponents::RegisterAnimation() {
    RegisterAnimationComponents(Add);
}
#else  // not in this build: nothing to register
void EngineComponents::RegisterAnimation() {}
#endif
