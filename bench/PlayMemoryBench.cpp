// Resident memory over a long scripted play, headless with the renderer on (default rasterizer
// threads): the new game of tests/scenarios (menu, story, room 88, the sword, room 89's fight, 88's
// neighbours), then back and forth between rooms 88 and 89 until the play has lasted its minutes of
// game time. RSS is sampled every ten seconds of play; the first minute (caches filling) is left out of
// the drift. Run it alone, so other benchmarks' fixtures are not counted:
//   build/benchmarks --benchmark_filter=PlayMemory
// The default play is two minutes; GEARKEEP_PLAY_MINUTES=10 runs the ten-minute form.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/app/TestHarness.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/app/ComixController.h"
#include "game/persistence/GameData.h"

namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kSampleFrames = 10 * kFramesPerSecond;

std::string ScenarioScript(const char* name) {
    auto text = Resources::ReadFile(bench::SourceRoot() / "tests/scenarios" / name);
    return std::regex_replace(text.value_or(""), std::regex("(^|\n)screenshot [^\n]*"), "$1");
}

// Neighbours.script leaves the player in room 89, come in through its left door; each round walks back
// into 88 and, from 88's right door, into 89 again: two room changes every four seconds.
std::string Play(int minutes) {
    std::string script = ScenarioScript("NewGame.script") + ScenarioScript("FirstRoom.script") + ScenarioScript("Neighbours.script");
    const std::string round =
        "joystick MoveJoystick hold left\nwait 1 seconds\njoystick MoveJoystick release\nwait 1 seconds\n"
        "joystick MoveJoystick hold right\nwait 1 seconds\njoystick MoveJoystick release\nwait 1 seconds\n";
    for (int i = 0; i < minutes * 15; ++i) script += round;
    return script;
}

void BM_PlayMemory(benchmark::State& state) {
    const int minutes = static_cast<int>(state.range(0));
    const int frames = minutes * 60 * kFramesPerSecond;
    Debug::SetEcho(std::getenv("ECHO") != nullptr);
    Resources::SetDataRoot(bench::SourceRoot());
    for (auto _ : state) {
        double before = bench::ResidentMegabytes();
        GameData::ClearStaticState();
        ComixController::ComixNumber = 1;
        TestHarness::Options options;
        options.display = true;
        options.seed = 1;  // the seed the scenario scripts are played for (the executable's headless one)
        options.scene = "MainMenuScene";
        TestHarness harness(options);
        if (!harness.app().PlayScript(Play(minutes), "play")) {
            state.SkipWithError("the play script does not parse");
            return;
        }
        std::vector<double> samples;
        int roomChanges = 0, room = GameData::GetCurrentRoomNumber();
        for (int frame = 1; frame <= frames; ++frame) {
            harness.StepFrame();
            if (int now = GameData::GetCurrentRoomNumber(); now != room) {
                room = now;
                ++roomChanges;
            }
            if (frame % kSampleFrames == 0) samples.push_back(bench::ResidentMegabytes());
        }
        auto warm = samples.begin() + std::min<std::ptrdiff_t>(60 / 10, std::ssize(samples) - 1);
        auto [low, high] = std::minmax_element(warm, samples.end());
        state.counters["rss_before_mb"] = before;
        state.counters["rss_1min_mb"] = *warm;
        state.counters["rss_peak_mb"] = *std::max_element(samples.begin(), samples.end());
        state.counters["rss_end_mb"] = samples.back();
        state.counters["drift_pct"] = 100.0 * (*high - *low) / *low;
        state.counters["room_changes"] = roomChanges;
        state.counters["script_failed"] = harness.app().script()->failed() ? 1 : 0;
        GameData::ClearStaticState();
    }
}

int PlayMinutes() {
    const char* text = std::getenv("GEARKEEP_PLAY_MINUTES");
    int minutes = text ? std::atoi(text) : 0;
    return minutes >= 2 ? minutes : 2;
}

BENCHMARK(BM_PlayMemory)->Arg(PlayMinutes())->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
