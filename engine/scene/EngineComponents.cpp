// The one place that knows every engine module's component list (see EngineComponents.h).
#include "engine/scene/EngineComponents.h"

#include <mutex>

void RegisterEngineComponents() {
    static std::once_flag once;
    std::call_once(once, [] {
        ComponentRegistry::MarkEngineRegistration(true);
        EngineComponents::RegisterRender();
        EngineComponents::RegisterPhysics();
        EngineComponents::RegisterAudio();
        EngineComponents::RegisterAnimation();
        EngineComponents::RegisterUI();
        ComponentRegistry::MarkEngineRegistration(false);
    });
}
