// The shooting range of room 68 at its busiest, headless: an attempt running, and each of the room's
// three spawners putting up a target every second, so that with a target's 10-second life thirty
// targets drift across the lanes at once, while the player fires the attempt's three bullets 0.6 s
// apart (as fast as the pistol reloads). 900 frames at 60 fps; each frame's cost is game logic plus physics (no display to draw
// on).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <random>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/animation/Animation.h"
#include "engine/core/Core.h"
#include "engine/render/Render.h"
#include "engine/scene/SceneData.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UI.h"
#include "game/items/ShootingRangeController.h"
#include "game/items/ShootingRangeSpawnerActivatableObjectController.h"
#include "game/items/ShootingRangeTargetController.h"
#include "game/persistence/GameData.h"
#include "game/rooms/LevelBuilderGame.h"
#include "tests/game/rooms/RoomDataRoot.h"

namespace {

namespace fs = std::filesystem;

constexpr Vector2Int kRange{7, 2};  // room 68 on the world grid
constexpr int kFrames = 900;
constexpr int kFramesPerVolley = 60;  // each spawner puts up a target every second
constexpr int kFramesPerShot = 36;    // 0.6 s, the first pistol's reload

struct RangeRoom : bench::ScratchDataRoot {
    RangeRoom() : ScratchDataRoot("gearkeep-range-") {
        Debug::SetEcho(getenv("ECHO") != nullptr);
        workspace.Use();
        bench::InstallSceneModules(bench::Sound::Off);
    }
};

RangeRoom& Room() {
    static RangeRoom room;
    room.workspace.Use();
    return room;
}

ShootingRangeController* BuildRange() {
    bench::SetStoredRoom(kRange, {0, 1});
    PlayerData player = GameData::GetDefaultPlayer();
    player.PistolType = 1;
    GameData::SavePlayer(player);
    GameData::ClearStaticState();
    bench::LoadGameScene(10);
    Engine::Step(1.0f / 60);
    return FindObjectOfType<ShootingRangeController>();
}

// This thread's processor time in milliseconds: a frame's own work, without the time the machine gave
// to other processes meanwhile (the worst wall-clock frame on a shared machine is mostly that).
double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Mean(const std::vector<double>& v) {
    double total = 0;
    for (double x : v) total += x;
    return v.empty() ? 0 : total / static_cast<double>(v.size());
}

void BM_ShootingRangeBusiest(benchmark::State& state) {
    RangeRoom& room = Room();
    (void)room;
    std::vector<double> frames, cpu;
    size_t mostTargets = 0;
    int hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Random::InitState(1234);
        ShootingRangeController* range = BuildRange();
        if (!range) {
            state.SkipWithError("room 68 has no shooting range");
            return;
        }
        range->StartShooting();
        auto spawners = FindObjectsOfType<ShootingRangeSpawnerActivatableObjectController>();
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame) {
            if (frame % kFramesPerVolley == 0)
                for (auto* spawner : spawners) spawner->SpawnTarget();
            // The shoot button, as fast as the pistol reloads, for as long as the attempt runs.
            if (frame % kFramesPerShot == 0) range->TryForceShoot();
            auto start = std::chrono::steady_clock::now();
            double cpuStart = ThreadMs();
            Engine::Step(1.0f / 60);
            cpu.push_back(ThreadMs() - cpuStart);
            frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (frame % 60 == 59) {
                state.PauseTiming();
                mostTargets = std::max(mostTargets, FindObjectsOfType<ShootingRangeTargetController>().size());
                state.ResumeTiming();
            }
        }
        hits += range->targetHit();
    }
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    state.counters["mean_ms"] = Mean(frames);
    state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100];
    state.counters["worst_ms"] = sorted.back();
    state.counters["cpu_mean_ms"] = Mean(cpu);
    state.counters["cpu_worst_ms"] = *std::max_element(cpu.begin(), cpu.end());
    state.counters["attempt_hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["targets_at_once"] = static_cast<double>(mostTargets);
}
BENCHMARK(BM_ShootingRangeBusiest)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
