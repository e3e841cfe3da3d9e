// Shared by the benchmarks, which run one after another in one process. A fixture is built once, by the
// first benchmark that needs it; benchmarks of other files may point the data root and the settings
// store elsewhere after that.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "engine/animation/Animation.h"
#include "engine/app/SceneLoader.h"
#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/render/Render.h"
#include "engine/scene/SceneData.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UI.h"
#include "game/rooms/LevelBuilderGame.h"
#include "tests/game/rooms/RoomDataRoot.h"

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

// A fixture's own folder under the system's temporary folder: `prefix` and a random number, made when
// the fixture is and removed with all it holds when the fixture goes. A fixture held in a static goes
// at exit, after the engine's own state may be gone: only the folder is removed.
struct ScratchFolder {
    std::filesystem::path scratch;

    explicit ScratchFolder(const std::string& prefix)
        : scratch(std::filesystem::temp_directory_path() / (prefix + std::to_string(std::random_device()()))) {
        std::filesystem::create_directories(scratch);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// A scratch folder holding a data root made from SourceRoot() (the real assets, and the real level
// files or an empty Levels folder) and a settings store of its own. Not made current here: the fixture
// calls workspace.Use() once the root holds what it needs.
struct ScratchDataRoot : ScratchFolder {
    Workspace workspace;

    explicit ScratchDataRoot(const std::string& prefix, bool realLevels = true)
        : ScratchFolder(prefix),
          workspace{room_fixture::MakeDataRoot(SourceRoot(), scratch, realLevels), scratch / "store"} {}
};

// The process's resident memory, in MB.
inline double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The current room stands built and shown: no fade out or scene load under way, both passes done.
inline bool RoomBuilt() {
    SceneLoader* loader = SceneLoader::Existing();
    auto* builder = FindObjectOfType<LevelBuilderGame>();
    return (!loader || loader->state() != SceneLoader::State::FadingOut) && !SceneManager::IsLoadPending() && builder &&
           builder->SecondPassDone();
}

enum class Sound { Off, On };

// The engine modules a game scene needs headless: scene data, rendering, animation, the UI loaders (the
// HUD) and, with Sound::On, audio.
inline void InstallSceneModules(Sound sound) {
    SceneData::Install();
    RenderSystem::Install();
    InstallAnimation();
    InstallUI();
    if (sound == Sound::On) InstallAudio();
}

// The stored current room and the direction of the player's last move, as a door leaves them.
inline void SetStoredRoom(Vector2Int place, Vector2Int transition) {
    SettingsStore::SetInt("room-x", place.x);
    SettingsStore::SetInt("room-y", place.y);
    SettingsStore::SetInt("room-transition-x", transition.x);
    SettingsStore::SetInt("room-transition-y", transition.y);
}

// Loads the game scene and steps it, at most `maxFrames` steps of `step` seconds, until both passes of
// the room's build are done; false if they never were.
inline bool LoadGameScene(int maxFrames, float step = 1.0f / 60) {
    SceneManager::LoadSceneImmediate("GameScene");
    for (int frame = 0; frame < maxFrames; ++frame) {
        Engine::Step(step);
        auto* builder = FindObjectOfType<LevelBuilderGame>();
        if (builder && builder->SecondPassDone()) return true;
    }
    return false;
}

}  // namespace bench
