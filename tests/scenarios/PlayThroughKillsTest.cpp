// The play-through survives being killed. The executable plays the route (the play-through's scripts,
// headless, seed 1) and is killed with SIGKILL ten times, at points spread over the route after its
// first segment (whose stages are timed by hand for an unbroken play); after each
// kill the store must check clean, and a new process continues from the main menu ("Continue") and
// plays on from the stored room, until the last stage has played.
//
// How a run knows where to go on: the stages whose log line reads "in N" (or "back in N") end with the
// player just come into room N, and the stage after one starts from that arrival, which is where
// Continue puts the player. After a kill the stored room and the last log line printed pick the
// arrival to go on from: the last one printed when the player is still in its room, else the first one
// after it into the stored room. The stages after it are played again from their start, so a stage
// half played when the process died is played once more: the route's scripts are written to allow it.
#include "tests/scenarios/PlayThrough.h"

#include "engine/store/SettingsStore.h"
#include "game/persistence/GameData.h"
#include "tests/scenarios/ScenarioSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <regex>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

// Under the sanitizers every process of the route runs many times slower; the in-process play-through
// still runs there, this one only in the plain builds.
#if defined(__SANITIZE_ADDRESS__)
#define GEARKEEP_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GEARKEEP_SANITIZED 1
#endif
#endif

namespace {

namespace fs = std::filesystem;

struct RouteStage {
    std::string name;      // its log line
    std::string commands;  // without screenshots
    int arrival = 0;       // the room it ends by coming into, 0 for none
    bool logged = true;    // it ends with a log line (a script's last commands may not)
    bool killable = true;  // a kill point may follow it
};

std::vector<RouteStage> RouteStages() {
    std::vector<RouteStage> stages;
    const std::regex arrival("^(back )?in (\\d+)\\b.*");
    for (playthrough::RouteStage& s : playthrough::Stages(playthrough::Route())) {
        // The first segment's fights and walks are timed by hand from where the player stands
        // after the walk before, not from where Continue puts it: the kills fall after it.
        RouteStage stage{std::move(s.name), std::move(s.commands), 0, s.logged, s.segment > 0};
        // The play-through test plays each stage as a script of its own, and the next one starts
        // a frame after the last one's log line: the runs here keep that frame, so they play the
        // frames the test plays.
        if (stage.logged) stage.commands += "wait 1 frames\n";
        std::smatch m;
        if (std::regex_match(stage.name, m, arrival)) stage.arrival = std::stoi(m[2]);
        stages.push_back(std::move(stage));
    }
    return stages;
}

// One run of the executable: its output lines, and whether it ended by itself (and how).
struct ProcessRun {
    std::vector<std::string> lines;
    bool killed = false;
    int exitStatus = -1;
};

// Plays `script` in a new process on the store in `dataDir`. With `killAfter`, the process is killed
// `delay` after it printed that line (the first time after `skip` earlier copies of it).
ProcessRun Play(const fs::path& script, const fs::path& dataDir, const std::optional<std::string>& killAfter, int skip,
         std::chrono::milliseconds delay) {
    ProcessRun run;
    int out[2];
    if (pipe(out) != 0) {
        ADD_FAILURE() << "no pipe";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    // A tiny view: the test is about the store and the route, not the pictures.
    const std::string exe = GEARKEEP_EXECUTABLE, dir = dataDir.string(), file = script.string();
    std::vector<std::string> args = {exe,    "--headless", "--data-dir", dir, "--script", file, "--seed", "1",
                                     "--width", "64", "--height", "36"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        ADD_FAILURE() << "could not start " << exe;
        return run;
    }
    std::string pending;
    std::optional<std::chrono::steady_clock::time_point> killAt;
    for (;;) {
        if (killAt && std::chrono::steady_clock::now() >= *killAt) {
            kill(pid, SIGKILL);
            run.killed = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 5) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the process closed its output: it ended
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            run.lines.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
            if (killAfter && !killAt && run.lines.back() == *killAfter && skip-- == 0)
                killAt = std::chrono::steady_clock::now() + delay;
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!run.killed && WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    if (!run.killed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) run.killed = true;  // killed just as it ended
    return run;
}

void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// The room the store says the player is in (0 when there is none yet).
int StoredRoom(const fs::path& dataDir) {
    if (!SettingsStore::Open(dataDir)) return 0;
    const bool started = SettingsStore::HasKey("room-x");
    const Vector2Int place{SettingsStore::GetInt("room-x", 0), SettingsStore::GetInt("room-y", 0)};
    SettingsStore::Close();
    return started ? GameData::GetRoomNumber(place) : 0;
}

bool StoreChecksClean(const fs::path& dataDir, std::string& report) {
    const fs::path check = fs::path(GEARKEEP_EXECUTABLE).parent_path() / "StoreCheck";
    const std::string command = check.string() + " " + dataDir.string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) report += buffer;
    return pclose(pipe) == 0;
}

using PlayThroughKills = scenario::FreshStart;

TEST_F(PlayThroughKills, KilledTenTimesAndContinuedItStillPlaysToTheEnd) {
#ifdef GEARKEEP_SANITIZED
    GTEST_SKIP() << "eleven runs of the executable over the whole route: the plain builds play them";
#endif
    const std::vector<RouteStage> stages = RouteStages();
    // The arrivals the kills follow, spread over the route (not the last one: nothing is left after it).
    std::vector<size_t> arrivals;
    for (size_t i = 0; i + 1 < stages.size(); ++i)
        if (stages[i].arrival && stages[i].killable) arrivals.push_back(i);
    ASSERT_GE(arrivals.size(), 10u) << "the route has too few arrivals to spread ten kills over";
    std::vector<size_t> killAfter;
    for (size_t k = 0; k < 10; ++k) killAfter.push_back(arrivals[(2 * k + 1) * arrivals.size() / 20]);

    const fs::path work = fs::temp_directory_path() / ("gearkeep-kills-" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path dataDir = work / "store";

    size_t from = 0;  // the stage this run starts with
    int kills = 0;
    std::vector<std::string> errors;
    for (int runIndex = 0;; ++runIndex) {
        ASSERT_LT(runIndex, 40) << "the route does not get on";
        std::string script;
        if (from > 0) script = "wait 0.5 seconds\ntap ContinueButton\nwait 1 seconds\n";
        for (size_t i = from; i < stages.size(); ++i) script += stages[i].commands;
        if (from == stages.size()) script += "wait 1 frames\n";
        const fs::path file = work / ("run" + std::to_string(runIndex) + ".script");
        Write(file, script);

        // The next kill point that this run will pass: the process dies a few frames into the stage
        // after it (how many depends on the machine), and that stage is played again from its start.
        std::optional<std::string> trigger;
        int skip = 0;
        if (kills < 10) {
            size_t at = std::max(killAfter[static_cast<size_t>(kills)], from);
            while (!stages[at].arrival || !stages[at].killable) ++at;  // there is one: the last is not the last stage
            trigger = stages[at].name;
            for (size_t i = from; i < at; ++i) skip += stages[i].name == *trigger;
        }
        const auto delay = std::chrono::milliseconds(0);
        const ProcessRun run = Play(file, dataDir, trigger, skip, delay);
        for (const std::string& line : run.lines)
            if (line.rfind("[error]", 0) == 0) errors.push_back("run " + std::to_string(runIndex) + ": " + line);

        // The stages played, by the log lines printed in the order of the route from `from` on (a
        // stage without a log line counts as played once the next one's line is printed).
        size_t next = from;
        for (const std::string& line : run.lines) {
            size_t logged = next;
            while (logged < stages.size() && !stages[logged].logged) ++logged;
            if (logged < stages.size() && line == stages[logged].name) next = logged + 1;
        }
        if (!run.killed && run.exitStatus == 0)  // the script ran to its end, the commands after its last log line too
            while (next < stages.size() && !stages[next].logged) ++next;

        if (!run.killed) {
            EXPECT_EQ(run.exitStatus, 0) << "the run from stage " << from << " (" << stages[from].name << ") ended badly";
            EXPECT_EQ(next, stages.size()) << "the last run stopped after " << (next ? stages[next - 1].name : "nothing");
            break;
        }
        ++kills;
        std::string report;
        ASSERT_TRUE(StoreChecksClean(dataDir, report)) << "after kill " << kills << ":\n" << report;

        // Where to go on: the last arrival printed if the player is still in its room, else the first
        // arrival after it into the stored room.
        const int room = StoredRoom(dataDir);
        size_t last = from;  // the stage after the last arrival printed
        for (size_t i = 0; i < next; ++i)
            if (stages[i].arrival) last = i + 1;
        if (room == 0 || last == 0) {
            from = 0;  // killed before the game had begun: a new game again
            fs::remove_all(dataDir);
        } else if (stages[last - 1].arrival == room) {
            from = last;
        } else {
            size_t j = next;
            while (j < stages.size() && stages[j].arrival != room) ++j;
            ASSERT_LT(j, stages.size()) << "kill " << kills << ": the stored room " << room
                                        << " is no arrival of the route after " << stages[next - 1].name;
            from = j + 1;
        }
        std::printf("kill %d after \"%s\" (+%lld ms): stored room %d, going on after \"%s\"\n", kills,
                    trigger ? trigger->c_str() : "-", static_cast<long long>(delay.count()), room,
                    from ? stages[from - 1].name.c_str() : "(a new game)");
    }
    EXPECT_EQ(kills, 10);
    EXPECT_TRUE(errors.empty()) << errors.size() << " error line(s), the first: " << (errors.empty() ? "" : errors[0]);
    if (HasFailure()) std::printf("the scripts and the store are kept in %s\n", work.c_str());
    else fs::remove_all(work);
}

}  // namespace
