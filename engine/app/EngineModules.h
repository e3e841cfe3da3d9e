// Brings up the engine modules the game uses: asset loaders, frame systems and the component types
// templates and scenes name. The engine is a static library, so nothing registers itself; this is the
// one place that starts them all.
#pragma once

// Safe to call again (the application calls it at every start).
void InstallEngineModules();
