// Brings up every engine module the game uses: asset loaders, frame systems, and the component types
// templates and scenes name. The engine is a static library, so nothing registers itself; this is the
// one place that does it.
#pragma once

// Safe to call again (the application calls it at every start; tests that build templates without an
// application may too).
void InstallEngineModules();
