// The play-through as a benchmark: the route of tests/scenarios (the play-through test's segments and
// scripts, seed 1), played once from a new game with the renderer on at 1280 × 720. Counters:
// - logic_*: the engine step of every frame outside room changes, less its drawing (behaviours, physics, animation, timers,
//   scene loads): mean, 99th percentile and worst, in ms;
// - render_*: drawing the scene and the UI, plus handing the frame to the display (which waits while
//   two frames are still being drawn);
// - room_change_*: from the start of the frame in which the player touched a door to the end of the
//   first frame of the new room (the fade out, the scene load and both passes of the build);
//   room_change_logic_*: the same frames' engine steps less their drawing (the work of the change
//   itself, without the fade's frames being drawn);
// - logic_frames_over_2ms: frames outside room changes whose logic took more than 2 ms;
// - logic_cpu_*, room_change_logic_cpu_*, logic_cpu_frames_over_2ms: the same from the main thread's CPU
//   time, which a loaded machine does not stretch with waits for a core;
// - rss_first_room_mb, rss_end_mb, rss_max_mb: resident memory once the first room is built, at the
//   end, and the highest seen (sampled every second of game time);
// - cached_assets, cached_mb, cached_unheld_mb: the asset cache at the end, all of it and the part no
//   live object holds (what its budget bounds).
//   build/benchmarks --benchmark_filter=PlayThrough
// GEARKEEP_PLAY_SEGMENTS=N plays the first N segments only; GEARKEEP_PLAY_SLOW=1 prints each frame outside
// room changes whose logic took more than 2 ms of CPU (its stage, scene and room), and each room change.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/app/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/app/InputScript.h"
#include "engine/app/TestHarness.h"
#include "engine/core/Log.h"
#include "game/app/ComixController.h"
#include "game/persistence/GameData.h"
#include "tests/scenarios/PlayThrough.h"
#include "tests/scenarios/ScenarioSupport.h"

namespace {

struct Spread {
    double mean = 0, p99 = 0, worst = 0;
};

Spread Of(std::vector<double> values) {
    Spread s;
    if (values.empty()) return s;
    s.mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
    std::sort(values.begin(), values.end());
    s.p99 = values[std::min(values.size() - 1, values.size() * 99 / 100)];
    s.worst = values.back();
    return s;
}

void BM_PlayThrough(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Debug::SetEcho(std::getenv("ECHO") != nullptr);
    Resources::SetDataRoot(bench::SourceRoot());
    std::vector<playthrough::Segment> route = playthrough::Route();
    if (const char* n = std::getenv("GEARKEEP_PLAY_SEGMENTS"))
        route.resize(std::min(route.size(), static_cast<size_t>(std::max(1, std::atoi(n)))));
    const std::vector<playthrough::RouteStage> stages = playthrough::Stages(route);
    const bool printSlow = std::getenv("GEARKEEP_PLAY_SLOW") != nullptr;
    for (auto _ : state) {
        GameData::ClearStaticState();
        ComixController::ComixNumber = 1;
        TestHarness::Options options;
        options.scene = "MainMenuScene";
        options.seed = 1;
        options.display = true;
        TestHarness h(options);
        if (!h.started()) {
            state.SkipWithError("the application did not start");
            return;
        }
        std::vector<double> logic, logicCpu, render, changes, changeLogic, changeLogicCpu;
        // Room for the whole route now, so the figures' own storage does not count as the game's growth.
        for (std::vector<double>* figures : {&logic, &logicCpu, &render}) figures->reserve(60'000);
        double rssFirstRoom = 0, rssMax = 0;
        int64_t frames = 0;
        int room = GameData::GetCurrentRoomNumber();
        bool changing = false;
        double changeMs = 0, changeLogicMs = 0, changeLogicCpuMs = 0;
        bool failed = false;
        // Stage by stage, as the play-through test plays them (each stage starts a frame after the last
        // one's log line), so the frames are the test's.
        for (const playthrough::RouteStage& stage : stages) {
            if (!h.app().PlayScript(stage.commands, stage.name)) {
                failed = true;
                break;
            }
            InputScript* script = h.app().script();
            while (!script->finished()) {
                const auto start = Clock::now();
                h.StepFrame();
                const double frameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                const int now = GameData::GetCurrentRoomNumber();
                if (now != room && SceneManager::GetActiveScene()->name() == "GameScene") {
                    room = now;
                    changing = true;
                    changeMs = changeLogicMs = changeLogicCpuMs = 0;
                }
                if (!changing) {  // the frames of a room change count as the change
                    const Engine::StepTimes& times = Engine::LastStepTimes();
                    if (printSlow && times.logicCpuMs > 2.0)
                        std::fprintf(stderr, "slow frame %lld: %.2f ms CPU, stage \"%s\", scene %s, room %d\n", static_cast<long long>(frames),
                                     times.logicCpuMs, stage.name.c_str(), SceneManager::GetActiveScene()->name().c_str(), now);
                    logic.push_back(times.logicMs);
                    logicCpu.push_back(times.logicCpuMs);
                    render.push_back(times.renderMs + h.app().lastPresentMs());
                }
                if (changing) {
                    changeMs += frameMs;
                    changeLogicMs += Engine::LastStepTimes().logicMs;
                    changeLogicCpuMs += Engine::LastStepTimes().logicCpuMs;
                    if (bench::RoomBuilt()) {
                        if (printSlow)
                            std::fprintf(stderr, "room change to %d: %.2f ms CPU, stage \"%s\"\n", now, changeLogicCpuMs, stage.name.c_str());
                        changes.push_back(changeMs);
                        changeLogic.push_back(changeLogicMs);
                        changeLogicCpu.push_back(changeLogicCpuMs);
                        changing = false;
                    }
                }
                if (rssFirstRoom == 0 && bench::RoomBuilt()) rssFirstRoom = bench::ResidentMegabytes();
                if (++frames % 60 == 0) rssMax = std::max(rssMax, bench::ResidentMegabytes());
            }
            if (script->failed()) failed = true;
            if (failed) break;
        }
        const double rssEnd = bench::ResidentMegabytes();
        rssMax = std::max(rssMax, rssEnd);
        if (failed) state.SkipWithError("a script of the route failed (ECHO=1 shows the log)");
        const Spread logicMs = Of(logic), logicCpuMs = Of(logicCpu), renderMs = Of(render), change = Of(changes),
                     changeWork = Of(changeLogic), changeWorkCpu = Of(changeLogicCpu);
        auto over2ms = [](const std::vector<double>& ms) {
            return static_cast<double>(std::count_if(ms.begin(), ms.end(), [](double m) { return m > 2.0; }));
        };
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["game_seconds"] = static_cast<double>(frames) / 60.0;
        state.counters["logic_mean_ms"] = logicMs.mean;
        state.counters["logic_p99_ms"] = logicMs.p99;
        state.counters["logic_max_ms"] = logicMs.worst;
        state.counters["logic_cpu_mean_ms"] = logicCpuMs.mean;
        state.counters["logic_cpu_p99_ms"] = logicCpuMs.p99;
        state.counters["logic_cpu_max_ms"] = logicCpuMs.worst;
        state.counters["render_mean_ms"] = renderMs.mean;
        state.counters["render_p99_ms"] = renderMs.p99;
        state.counters["render_max_ms"] = renderMs.worst;
        state.counters["room_changes"] = static_cast<double>(changes.size());
        state.counters["room_change_mean_ms"] = change.mean;
        state.counters["room_change_max_ms"] = change.worst;
        state.counters["room_change_logic_mean_ms"] = changeWork.mean;
        state.counters["room_change_logic_max_ms"] = changeWork.worst;
        state.counters["room_change_logic_cpu_mean_ms"] = changeWorkCpu.mean;
        state.counters["room_change_logic_cpu_max_ms"] = changeWorkCpu.worst;
        state.counters["logic_frames_over_2ms"] = over2ms(logic);
        state.counters["logic_cpu_frames_over_2ms"] = over2ms(logicCpu);
        state.counters["rss_first_room_mb"] = rssFirstRoom;
        state.counters["rss_end_mb"] = rssEnd;
        state.counters["rss_max_mb"] = rssMax;
        const Assets::CacheUse cache = Assets::Use();
        state.counters["cached_assets"] = static_cast<double>(cache.assets);
        state.counters["cached_mb"] = static_cast<double>(cache.bytes) / (1024.0 * 1024.0);
        state.counters["cached_unheld_mb"] = static_cast<double>(cache.unheldBytes) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_PlayThrough)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
