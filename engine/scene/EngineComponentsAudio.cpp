// The audio module's components, when the module is part of the build.
#include "engine/scene/EngineComponents.h"

#if __has_include("engine/audio/Audio.h")
#include "engine/audio/Audio.h"

void EngineComponents::RegisterAudio() {
    RegisterAudioComponents(Add);
}
#else  // not in this build: nothing to register
void EngineComponents::RegisterAudio() {}
#endif
