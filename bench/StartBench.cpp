// Start-up of the game's own program in a fresh process, headless, as a player starts it: from spawning
// it to its line "first frame done" after the main menu's first frame, and on to its exit. Warm: the
// shader cache of the CPU rasterizer (Mesa) filled by an earlier run; cold: an empty cache folder for
// every run. The program's own figure (from its statics, before main) is a counter: the difference is
// the system loading the program and its libraries. The CPU time the process used, all its threads from
// spawn to exit, is one more: a loaded machine stretches the wall times, much less the CPU time.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#if defined(GEARKEEP_EXECUTABLE) && (defined(__unix__) || defined(__APPLE__))
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct StartRun {
    bool ok = false;
    double firstFrameMs = 0;  // spawn → the line
    double ownMs = 0;         // the program's own figure in the line
    double exitMs = 0;        // spawn → exit
    double cpuMs = 0;         // user and system time of the whole process
};

constexpr const char* kLine = "Application: first frame done ";

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Runs the program once with its output on a pipe, which is read as it comes.
StartRun RunOnce(const fs::path& dataDir, const fs::path& shaderCache) {
    StartRun run;
    int out[2];
    if (pipe(out) != 0) return run;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("MESA_SHADER_CACHE_DIR=", 0) != 0) env.emplace_back(*e);
    env.push_back("MESA_SHADER_CACHE_DIR=" + shaderCache.string());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {GEARKEEP_EXECUTABLE, "--headless", "--frames", "1", "--data-dir", dataDir.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    std::string text;
    char buffer[4096];
    bool seen = false;
    while (true) {
        ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, size_t(got));
        if (size_t at = text.find(kLine); !seen && at != std::string::npos && text.find('\n', at) != std::string::npos) {
            seen = true;
            run.firstFrameMs = Ms(Clock::now() - start);
            run.ownMs = std::stod(text.substr(at + std::char_traits<char>::length(kLine)));
        }
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.exitMs = Ms(Clock::now() - start);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    run.ok = seen && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void StartToMainMenu(benchmark::State& state, bool warmCache) {
    bench::ScratchFolder folder("gearkeep-start-bench-");
    const fs::path data = folder.scratch / "data", warm = folder.scratch / "shader-cache";
    // The store is made and the warm cache filled by a run that is not counted.
    if (!RunOnce(data, warm).ok) {
        state.SkipWithError("the program did not start and draw its first frame");
        return;
    }
    std::vector<double> firstFrame, own, exit, cpu;
    int round = 0;
    for (auto _ : state) {
        fs::path cache = warmCache ? warm : folder.scratch / ("empty-cache-" + std::to_string(round++));
        StartRun run = RunOnce(data, cache);
        if (!run.ok) {
            state.SkipWithError("a run did not draw its first frame or failed");
            return;
        }
        state.SetIterationTime(run.firstFrameMs / 1000);
        firstFrame.push_back(run.firstFrameMs);
        own.push_back(run.ownMs);
        exit.push_back(run.exitMs);
        cpu.push_back(run.cpuMs);
    }
    state.counters["median_ms"] = Median(firstFrame);
    state.counters["min_ms"] = *std::min_element(firstFrame.begin(), firstFrame.end());
    state.counters["max_ms"] = *std::max_element(firstFrame.begin(), firstFrame.end());
    state.counters["own_median_ms"] = Median(own);
    state.counters["exit_median_ms"] = Median(exit);
    state.counters["cpu_median_ms"] = Median(cpu);
}

void BM_StartToMainMenuWarm(benchmark::State& state) { StartToMainMenu(state, true); }
void BM_StartToMainMenuEmptyShaderCache(benchmark::State& state) { StartToMainMenu(state, false); }
BENCHMARK(BM_StartToMainMenuWarm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
BENCHMARK(BM_StartToMainMenuEmptyShaderCache)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

}  // namespace
#endif
