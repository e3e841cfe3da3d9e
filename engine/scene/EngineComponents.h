// Internal to engine/scene: one function per engine module, each in its own file so that module
// headers never meet in one translation unit (they are written in parallel and may clash).
#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace EngineComponents {
inline void Add(const char* name, ComponentRegistry::Factory factory) { ComponentRegistry::Register(name, std::move(factory)); }
void RegisterRender();
void RegisterPhysics();
void RegisterAudio();
void RegisterAnimation();
void RegisterUI();
}  // namespace EngineComponents
