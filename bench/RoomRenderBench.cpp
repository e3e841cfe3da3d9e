// The start room (88) as the player sees it, with the HUD, drawn headless at 1280 × 720 (Mesa llvmpipe
// on the CPU): one frame of the game scene and the wait for its drawing to finish. Run it with a
// phone-like core budget:
//   LP_NUM_THREADS=2 build/benchmarks --benchmark_filter=RenderStartRoom
// GEARKEEP_ROOM_RENDER_SNAPSHOT=out/room88.png also writes the last frame drawn.
// The player stands still, so on the CPU rasterizer each frame starts from the kept picture of the still
// scene (scene_kept 1); GEARKEEP_KEEP_SCENE=off draws every frame whole, as while the camera moves.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>

#include "bench/BenchSupport.h"
#include "engine/app/EngineModules.h"
#include "engine/core/Core.h"
#include "engine/render/Render.h"
#include "engine/scene/SceneData.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UISystem.h"
#include "game/persistence/GameData.h"
#include "game/rooms/LevelBuilderGame.h"
#include "tests/game/rooms/RoomDataRoot.h"

namespace {

namespace fs = std::filesystem;

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct StartRoom : bench::ScratchDataRoot {
    StartRoom() : ScratchDataRoot("gearkeep-room-render-") {
        Debug::SetEcho(false);
        workspace.Use();
        InstallEngineModules();
    }
};

void BM_RenderStartRoom(benchmark::State& state) {
    static StartRoom room;
    room.workspace.Use();
    Engine::Reset();
    if (!Display::Create(Display::kDefaultWidth, Display::kDefaultHeight, true)) {
        state.SkipWithError("no display");
        return;
    }
    bench::SetStoredRoom({3, 0}, {0, 0});
    GameData::ClearStaticState();
    SceneManager::LoadSceneImmediate("GameScene");
    // Built, the fade-in over and every shader variant of the room made.
    for (int frame = 0; frame < 90; ++frame) Engine::Step(1.0f / 60);
    auto* builder = FindObjectOfType<LevelBuilderGame>();
    if (!builder || !builder->SecondPassDone()) {
        state.SkipWithError("room 88 was not built");
        return;
    }
    // The rasterizer's threads do most of the work; their CPU time is steadier than the wall time on a
    // loaded machine, so the frame's CPU time over every thread of the process is reported as well.
    int cachedStart = UIOverlayFramesFromCache();
    double cpuStart = ProcessCpuSeconds();
    int64_t keptFrames = 0;
    for (auto _ : state) {
        Engine::Step(1.0f / 60);
        Display::Finish();
        keptFrames += RenderSystem::LastFrameStats().sceneKept ? 1 : 0;
    }
    double cpuPerFrame = (ProcessCpuSeconds() - cpuStart) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // The share of frames whose HUD was laid over from its kept picture (one draw) instead of drawn.
    double hudKept = double(UIOverlayFramesFromCache() - cachedStart) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    if (const char* path = std::getenv("GEARKEEP_ROOM_RENDER_SNAPSHOT")) Display::Screenshot(path);
    RenderSystem::FrameStats stats = RenderSystem::LastFrameStats();
    UIBatch hud;
    UISystem::Get().BuildBatch(hud);
    state.counters["all_threads_cpu_ms"] = cpuPerFrame * 1e3;
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["instances"] = stats.instances;
    state.counters["batched"] = stats.batchedObjects;
    // The share of frames started from the kept picture of the still scene, and the objects it showed
    // in the last frame (they are not in draw_calls and triangles).
    state.counters["scene_kept"] = double(keptFrames) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["kept_objects"] = stats.keptObjects;
    state.counters["hud_draw_calls"] = static_cast<double>(hud.commands.size());
    state.counters["hud_triangles"] = static_cast<double>(hud.indices.size() / 3);
    state.counters["hud_kept"] = hudKept;
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.counters["lp_threads"] = threads ? std::atoi(threads) : 0;  // 0: Mesa's default, every core
    Display::Destroy();
    Engine::Reset();
    GameData::ClearStaticState();
}
BENCHMARK(BM_RenderStartRoom)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
