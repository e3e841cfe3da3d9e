// The heaviest fights, built through the game scene from the real level files: the final boss of room
// 103 kept in its flight with all four hidden turrets raised and firing, and room 4's three lasers with
// its two shooters. Boss and player cannot die, so the fight goes on for as long as it is measured.
// Logic + physics is measured headless over a 10-minute fight (36000 frames at 60 fps), with the
// resident memory at 1 and at 10 minutes; rendering at 1280 × 720 over 600 frames with the display on.
// Each frame's time is its own: mean, median and worst are reported in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/animation/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/render/Display.h"
#include "engine/render/Render.h"
#include "engine/scene/SceneData.h"
#include "engine/ui/UI.h"
#include "game/combat/DamageableObject.h"
#include "game/combat/FinalBossActivateTurretsAttackAbility.h"
#include "game/combat/HiddenTurretController.h"
#include "game/persistence/GameData.h"
#include "game/rooms/LevelBuilderGame.h"
#include "game/rooms/RoomController.h"
#include "tests/game/rooms/RoomDataRoot.h"

namespace {

namespace fs = std::filesystem;

struct FightBench : bench::ScratchDataRoot {
    FightBench() : ScratchDataRoot("gearkeep-fight-bench-") {
        Debug::SetEcho(false);
        workspace.Use();
        bench::InstallSceneModules(bench::Sound::On);
    }
};

FightBench& Bench() {
    static FightBench bench;
    bench.workspace.Use();
    return bench;
}

constexpr int kUnkillable = 1000000000;

// Builds the room at `place` with the player just in through its down door, everyone unkillable.
bool BuildRoom(Vector2Int place) {
    Engine::Reset();
    GameData::FullResetGameData();
    bench::SetStoredRoom(place, {0, 1});
    PlayerData player;
    player.SwordType = player.PistolType = 1;
    GameData::SavePlayer(player);
    GameData::ClearStaticState();  // the stores read the seeded room afresh
    bench::LoadGameScene(10);
    if (!GameObject::Find("Player") || GameData::GetCurrentRoomNumber() != GameData::GetRoomNumber(place)) return false;
    for (DamageableObject* health : FindObjectsOfType<DamageableObject>()) health->Setup(kUnkillable, kUnkillable);
    return true;
}

// Room 103 at its heaviest: the boss always in a flight, the turrets always up.
void KeepTurretPhase() {
    auto* flight = FindObjectOfType<FinalBossActivateTurretsAttackAbility>();
    GameObject* player = GameObject::Find("Player");
    if (flight && player && !flight->IsActive()) flight->Attack(player->transform());
    for (HiddenTurretController* turret : FindObjectsOfType<HiddenTurretController>())
        if (!turret->IsShown()) turret->Show();
}

long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

double Milliseconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The first 10 s apart: templates the fight has not used yet load on their first use.
void ReportFrames(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    if (ms.size() > 600) state.counters["worst_after_10s_ms"] = *std::max_element(ms.begin() + 600, ms.end());
    double total = 0;
    for (double m : ms) total += m;
    std::sort(ms.begin(), ms.end());
    state.counters["mean_ms"] = total / static_cast<double>(ms.size());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
    state.counters["frames"] = static_cast<double>(ms.size());
}

// Arguments: the room's place; whether to hold room 103's turret phase.
void FightLogic(benchmark::State& state, Vector2Int place, bool turretPhase) {
    Bench();
    Display::Destroy();
    if (!BuildRoom(place)) {
        state.SkipWithError("the room was not built");
        return;
    }
    std::vector<double> ms;
    long residentAt1 = 0, residentAt5 = 0, residentAt10 = 0;
    for (auto _ : state) {
        ms.clear();
        ms.reserve(36000);
        for (int frame = 1; frame <= 36000; ++frame) {
            if (turretPhase) KeepTurretPhase();
            auto start = std::chrono::steady_clock::now();
            Engine::Step(1.0f / 60.0f);
            ms.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
            if (frame == 3600) residentAt1 = ResidentKilobytes();
            if (frame == 18000) residentAt5 = ResidentKilobytes();
        }
        residentAt10 = ResidentKilobytes();
    }
    ReportFrames(state, ms);
    state.counters["rss_1min_kb"] = static_cast<double>(residentAt1);
    state.counters["rss_5min_kb"] = static_cast<double>(residentAt5);
    state.counters["rss_10min_kb"] = static_cast<double>(residentAt10);
    state.counters["enemies"] = static_cast<double>(RoomController::FindEnemies().size());
}

void FightRender(benchmark::State& state, Vector2Int place, bool turretPhase) {
    Bench();
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!Display::Create(1280, 720, true)) {
        state.SkipWithError("no display (SDL offscreen driver with EGL needed)");
        return;
    }
    if (!BuildRoom(place)) {
        state.SkipWithError("the room was not built");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        ms.clear();
        for (int frame = 0; frame < 600; ++frame) {
            if (turretPhase) KeepTurretPhase();
            auto start = std::chrono::steady_clock::now();
            Engine::Step(1.0f / 60.0f);
            Display::Finish();
            ms.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
        }
    }
    ReportFrames(state, ms);
    if (const char* shot = std::getenv("FIGHT_BENCH_SHOT")) Display::Screenshot(shot);
    Display::Destroy();
}

void BM_FinalBossTurretPhaseLogic(benchmark::State& state) { FightLogic(state, {11, 10}, true); }
void BM_Room4LasersLogic(benchmark::State& state) { FightLogic(state, {3, 7}, false); }
void BM_FinalBossTurretPhaseRender(benchmark::State& state) { FightRender(state, {11, 10}, true); }
void BM_Room4LasersRender(benchmark::State& state) { FightRender(state, {3, 7}, false); }

}  // namespace

BENCHMARK(BM_FinalBossTurretPhaseLogic)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_Room4LasersLogic)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_FinalBossTurretPhaseRender)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_Room4LasersRender)->Unit(benchmark::kSecond)->Iterations(1);
