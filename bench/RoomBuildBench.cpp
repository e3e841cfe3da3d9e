// Building rooms from the real level files through the game scene, headless: both passes of the level
// builder (the second one a physics step after the first), the scene load and the unload of the room
// before. Every level; the largest one cold (no asset cached), entered from another room, rebuilt (the
// scene reloaded into the same room), and first entered the way a player does, from the main menu.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/animation/Animation.h"
#include "engine/app/EngineModules.h"
#include "engine/core/Core.h"
#include "engine/render/Render.h"
#include "engine/scene/SceneData.h"
#include "engine/store/SettingsStore.h"
#include "game/items/UsableObjectController.h"
#include "game/persistence/GameData.h"
#include "game/persistence/WorldFacts.h"
#include "game/rooms/LevelBuilderGame.h"
#include "game/rooms/RoomPreloader.h"
#include "game/tools/WorldValidator.h"
#include "tests/game/rooms/RoomDataRoot.h"

namespace {

namespace fs = std::filesystem;

struct Room {
    int number;
    Vector2Int place;
    uintmax_t fileSize;
};

struct RoomBench : bench::ScratchDataRoot {
    std::vector<Room> rooms;

    RoomBench() : ScratchDataRoot("gearkeep-room-bench-") {
        Debug::SetEcho(false);
        fs::path realRoot = bench::SourceRoot();
        workspace.Use();
        // What the application brings up: the game scene's HUD needs the UI loaders too.
        InstallEngineModules();
        // The world's rooms, not the folder: a level the editor saved (new.json) is no room yet.
        for (int number : WorldValidator::RoomNumbers()) {
            const fs::path file = realRoot / "Resources" / "Levels" / (std::to_string(number) + ".json");
            Vector2Int place = number >= WorldRooms::FirstRoomAboveGrid ? WorldRooms::PlaceAboveGrid(number)
                                                                        : Vector2Int((number - 1) % 12, 7 - (number - 1) / 12);
            rooms.push_back({number, place, fs::file_size(file)});
        }
        std::sort(rooms.begin(), rooms.end(), [](const Room& a, const Room& b) { return a.number < b.number; });
    }
    const Room& Largest() const {
        return *std::max_element(rooms.begin(), rooms.end(),
                                 [](const Room& a, const Room& b) { return a.fileSize < b.fileSize; });
    }
};

// The bench, and no display: builds are measured without drawing (a display left open by a rendering
// benchmark would have every step draw the room).
RoomBench& Bench() {
    static RoomBench bench;
    bench.workspace.Use();
    Display::Destroy();
    return bench;
}

void SetCurrentRoom(Vector2Int place) {
    bench::SetStoredRoom(place, {0, 0});
    GameData::ClearStaticState();
}

// Loads the game scene and steps until the second pass is done; false if it never was.
bool BuildScene() { return bench::LoadGameScene(4, Time::fixedDeltaTime()); }

double Milliseconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Every level once per iteration (caches warm): the mean and the slowest room.
void BM_RoomBuildEveryLevel(benchmark::State& state) {
    RoomBench& bench = Bench();
    double slowest = 0, total = 0;
    int slowestRoom = 0, rounds = 0, failed = 0;
    for (const Room& room : bench.rooms) {  // warm the asset caches
        SetCurrentRoom(room.place);
        BuildScene();
    }
    for (auto _ : state) {
        for (const Room& room : bench.rooms) {
            state.PauseTiming();
            SetCurrentRoom(room.place);
            state.ResumeTiming();
            auto start = std::chrono::steady_clock::now();
            if (!BuildScene()) ++failed;
            double ms = Milliseconds(std::chrono::steady_clock::now() - start);
            total += ms;
            if (ms > slowest) slowest = ms, slowestRoom = room.number;
        }
        ++rounds;
    }
    state.counters["rooms"] = double(bench.rooms.size());
    state.counters["mean_ms"] = total / (double(rounds) * double(bench.rooms.size()));
    state.counters["slowest_ms"] = slowest;
    state.counters["slowest_room"] = slowestRoom;
    state.counters["failed"] = failed;
}
BENCHMARK(BM_RoomBuildEveryLevel)->Unit(benchmark::kMillisecond)->Iterations(5);

// The rooms whose usable objects, doors and machines gained components: each built warm, both passes.
void BM_RoomBuildUsableRooms(benchmark::State& state) {
    RoomBench& bench = Bench();
    const int numbers[] = {6, 10, 16, 23, 40, 41, 42, 50, 59, 62, 86, 103, 104};
    std::vector<const Room*> rooms;
    for (int n : numbers)
        for (const Room& room : bench.rooms)
            if (room.number == n) rooms.push_back(&room);
    std::vector<double> slowest(rooms.size(), 0);
    for (const Room* room : rooms) {
        SetCurrentRoom(room->place);
        BuildScene();
    }
    for (auto _ : state) {
        for (size_t i = 0; i < rooms.size(); ++i) {
            state.PauseTiming();
            SetCurrentRoom(rooms[i]->place);
            state.ResumeTiming();
            auto start = std::chrono::steady_clock::now();
            BuildScene();
            slowest[i] = std::max(slowest[i], Milliseconds(std::chrono::steady_clock::now() - start));
        }
    }
    for (size_t i = 0; i < rooms.size(); ++i) state.counters["room" + std::to_string(rooms[i]->number) + "_ms"] = slowest[i];
}
BENCHMARK(BM_RoomBuildUsableRooms)->Unit(benchmark::kMillisecond)->Iterations(5);

// The frame in which a use opens its message: the support room's letter (big), a heart bought at home
// (medium) and a colour changer's line (small), each in its own room.
void BM_UseOpensItsMessage(benchmark::State& state) {
    RoomBench& bench = Bench();
    struct Use {
        int room;
        LevelObjectType type;
        const char* counter;
    };
    const Use uses[] = {{10, LevelObjectType::InfoTerminal5, "big_ms"},
                        {41, LevelObjectType::HeartsShop, "medium_ms"},
                        {104, LevelObjectType::InfoTerminalWeaponColorChanger1, "small_ms"}};
    std::map<std::string, double> slowest;
    for (auto _ : state) {
        for (const Use& use : uses) {
            state.PauseTiming();
            auto room = std::find_if(bench.rooms.begin(), bench.rooms.end(), [&](const Room& r) { return r.number == use.room; });
            SetCurrentRoom(room->place);
            GameData::SetData(DataKey::Coins, 1000);
            BuildScene();
            UsableObjectController* usable = nullptr;
            for (UsableObjectController* u : FindObjectsOfType<UsableObjectController>())
                if (u->Type == use.type) usable = u;
            state.ResumeTiming();
            auto start = std::chrono::steady_clock::now();
            if (usable) usable->Use();
            Engine::Step(Time::fixedDeltaTime());
            double ms = Milliseconds(std::chrono::steady_clock::now() - start);
            slowest[use.counter] = std::max(slowest[use.counter], ms);
            state.PauseTiming();
            Time::SetTimeScale(1);
            state.ResumeTiming();
        }
    }
    for (const auto& [name, ms] : slowest) state.counters[name] = ms;
}
BENCHMARK(BM_UseOpensItsMessage)->Unit(benchmark::kMillisecond)->Iterations(10);

// The largest level entered from another room (the start room's scene unloaded first).
void BM_RoomBuildLargest(benchmark::State& state) {
    const Room& room = Bench().Largest();
    for (auto _ : state) {
        state.PauseTiming();
        SetCurrentRoom({3, 0});
        BuildScene();
        SetCurrentRoom(room.place);
        state.ResumeTiming();
        BuildScene();
    }
    state.counters["room"] = room.number;
}
BENCHMARK(BM_RoomBuildLargest)->Unit(benchmark::kMillisecond);

// The largest level rebuilt: the game scene reloaded into the same room.
void BM_RoomRebuildLargest(benchmark::State& state) {
    const Room& room = Bench().Largest();
    SetCurrentRoom(room.place);
    BuildScene();
    for (auto _ : state) BuildScene();
    state.counters["room"] = room.number;
    state.counters["objects"] = double(SceneManager::GetActiveScene()->objects().size());
    state.counters["batched"] = StaticBatching::BatchCount();
}
BENCHMARK(BM_RoomRebuildLargest)->Unit(benchmark::kMillisecond);

// The largest level with nothing cached: every template, material and mesh read and checked. Last, so
// the warm benchmarks above never pay for the caches it empties.
void BM_RoomBuildLargestCold(benchmark::State& state) {
    const Room& room = Bench().Largest();
    for (auto _ : state) {
        state.PauseTiming();
        Engine::Reset();
        Assets::ClearCache();
        SetCurrentRoom(room.place);
        state.ResumeTiming();
        BuildScene();
    }
    state.counters["room"] = room.number;
}
BENCHMARK(BM_RoomBuildLargestCold)->Unit(benchmark::kMillisecond);

// The largest level as a player first enters it: nothing cached, the main menu on screen for a second
// (its preloader reads what the room needs), then the game scene.
void BM_RoomBuildLargestAfterMenu(benchmark::State& state) {
    const Room& room = Bench().Largest();
    bool warmed = true;
    for (auto _ : state) {
        state.PauseTiming();
        Engine::Reset();
        Assets::ClearCache();
        SetCurrentRoom(room.place);
        SceneManager::LoadSceneImmediate("MainMenuScene");
        for (int frame = 0; frame < 60; ++frame) Engine::Step(1.0f / 60);
        auto* preloader = FindObjectOfType<RoomPreloader>();
        warmed = warmed && preloader && preloader->done();
        state.ResumeTiming();
        BuildScene();
    }
    state.counters["room"] = room.number;
    state.counters["warmed"] = warmed;
}
BENCHMARK(BM_RoomBuildLargestAfterMenu)->Unit(benchmark::kMillisecond);

}  // namespace
