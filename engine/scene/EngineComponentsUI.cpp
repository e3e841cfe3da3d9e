// The ui module's components, when the module is part of the build.
#include "engine/scene/EngineComponents.h"

#if __has_include("engine/ui/UI.h")
#include "engine/ui/UI.h"

void EngineComponents::RegisterUI() {
    RegisterUIComponents(Add);
}
#else  // not in this build: nothing to register
void EngineComponents::RegisterUI() {}
#endif
