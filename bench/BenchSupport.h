// Shared by the benchmarks, which run one after another in one process. A fixture is built once, by the
// first benchmark that needs it; benchmarks of other files may point the data root and the settings
// store elsewhere after that.
#pragma once

#include <filesystem>

#include "engine/core/Resources.h"
#include "engine/store/SettingsStore.h"

namespace bench {

// The checkout this program was built from: fixtures copy their data from here, never from whatever
// data root an earlier benchmark left set.
inline std::filesystem::path SourceRoot() { return GEARKEEP_DATA_ROOT; }

// A fixture's data root and settings store folder, made current again whenever the fixture is used.
struct Workspace {
    std::filesystem::path root;
    std::filesystem::path store;  // empty: the fixture keeps no store of its own

    void Use() const {
        if (Resources::DataRoot() == root) return;
        Resources::SetDataRoot(root);
        if (!store.empty()) SettingsStore::Open(store);
    }
};

}  // namespace bench
