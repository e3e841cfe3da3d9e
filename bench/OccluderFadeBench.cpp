// The frame of boss room 78 at 1280 × 720 headless, the player just come in through the door below,
// where the near wall and the door frame stand between the camera and the player: without the fading of
// what hides the player (0) and with it (1). Each iteration is one whole frame (updates, the fade's
// look along the camera's line, drawing) and waits for the drawing to finish. Time stands still, so
// the boss does not move. For a phone-like core budget:
//   LP_NUM_THREADS=2 build/benchmarks --benchmark_filter=OccluderFade
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "bench/BenchSupport.h"
#include "engine/animation/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/render/Render.h"
#include "engine/scene/SceneData.h"
#include "engine/ui/UI.h"
#include "game/combat/OccluderFader.h"
#include "game/persistence/GameData.h"
#include "game/rooms/LevelBuilderGame.h"
#include "tests/game/rooms/RoomDataRoot.h"

namespace {

namespace fs = std::filesystem;

struct FadeBench : bench::ScratchDataRoot {
    bool display = false;
    FadeBench() : ScratchDataRoot("gearkeep-fade-bench-") {
        Debug::SetEcho(false);
        workspace.Use();
        bench::InstallSceneModules(bench::Sound::On);
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        display = Display::IsOpen() || Display::Create(1280, 720, true);
    }
};

void BM_OccluderFadeRoom78(benchmark::State& state) {
    static FadeBench bench;
    bench.workspace.Use();
    if (!bench.display) {
        state.SkipWithError("no display (SDL offscreen driver with EGL needed)");
        return;
    }
    Engine::Reset();
    GameData::FullResetGameData();
    bench::SetStoredRoom({5, 1}, {0, 1});
    GameData::ClearStaticState();
    SceneManager::LoadSceneImmediate("GameScene");
    for (int i = 0; i < 10; ++i) Engine::Step(1.0f / 60.0f);
    auto* fader = FindObjectOfType<OccluderFader>();
    if (GameData::GetCurrentRoomNumber() != 78 || !fader) {
        state.SkipWithError("room 78 or its camera's fader did not build");
        return;
    }
    fader->SetEnabled(state.range(0) != 0);
    Time::SetTimeScale(0);
    Engine::Step(1.0f / 60.0f);
    for (auto _ : state) {
        Engine::Step(1.0f / 60.0f);
        Display::Finish();
    }
    state.counters["faded"] = double(fader->FadedCount());
    state.counters["drawCalls"] = double(RenderSystem::LastFrameStats().drawCalls);
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.SetLabel(std::string("LP_NUM_THREADS=") + (threads ? threads : "all"));
    Time::SetTimeScale(1);
    Engine::Reset();
}
BENCHMARK(BM_OccluderFadeRoom78)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
