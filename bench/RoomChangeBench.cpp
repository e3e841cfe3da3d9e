// A room change through a door, headless: from the player's touch of an open door (the stored room,
// the player record, the fade out of the old room) to the first frame of the new room (the scene
// reloaded and both passes of its build). Rooms 88 and 89 back and forth, caches warm.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "bench/BenchSupport.h"
#include "engine/animation/Animation.h"
#include "engine/app/SceneLoader.h"
#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/render/Render.h"
#include "engine/scene/SceneData.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UI.h"
#include "game/persistence/GameData.h"
#include "game/persistence/WorldData.h"
#include "game/rooms/DoorController.h"
#include "game/rooms/DoorUser.h"
#include "game/rooms/LevelBuilderGame.h"
#include "game/rooms/RoomController.h"
#include "tests/game/rooms/RoomDataRoot.h"

namespace {

namespace fs = std::filesystem;

struct ChangeBench : bench::ScratchDataRoot {
    ChangeBench() : ScratchDataRoot("gearkeep-change-bench-") {
        Debug::SetEcho(false);
        workspace.Use();
        bench::InstallSceneModules(bench::Sound::On);
    }
};

// The open door of the built room that leads to `place`.
DoorController* DoorTowards(Vector2Int place) {
    auto* room = FindObjectOfType<RoomController>();
    if (!room) return nullptr;
    for (auto& ref : room->Doors)
        if (DoorController* door = ref.get(); door && !door->IsLocked() && door->DestinationRoomCoordinate == place) return door;
    return nullptr;
}

double Milliseconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_RoomChangeThroughDoor(benchmark::State& state) {
    static ChangeBench bench;
    bench.workspace.Use();
    Display::Destroy();
    Engine::Reset();
    GameData::FullResetGameData();
    // Both rooms solved, so their doors stand open.
    WorldData& world = WorldData::GetWorld();
    world.ActivateRoom(88);
    world.ActivateRoom(89);
    world.Save();
    SceneManager::LoadSceneImmediate("GameScene");
    for (int i = 0; i < 10 && !bench::RoomBuilt(); ++i) Engine::Step(1.0f / 60.0f);
    double total = 0, build = 0, slowest = 0;
    int changes = 0, frames = 0, failed = 0;
    Vector2Int places[2] = {{4, 0}, {3, 0}};
    for (auto _ : state) {
        DoorController* door = DoorTowards(places[changes % 2]);
        GameObject* player = GameObject::Find("Player");
        DoorUser* user = player ? player->GetComponentInChildren<DoorUser>() : nullptr;
        if (!door || !user) {
            ++failed;
            state.SkipWithError("no open door between rooms 88 and 89");
            break;
        }
        auto start = std::chrono::steady_clock::now();
        user->UseDoor(*door);
        auto switched = start;
        bool fading = true;
        for (int i = 0; i < 120; ++i) {
            Engine::Step(1.0f / 60.0f);
            ++frames;
            if (fading && SceneLoader::Existing()->state() != SceneLoader::State::FadingOut) {
                fading = false;
                switched = std::chrono::steady_clock::now();
            }
            if (bench::RoomBuilt()) break;
        }
        Engine::Step(1.0f / 60.0f);  // the first frame of the new room
        auto end = std::chrono::steady_clock::now();
        double ms = Milliseconds(end - start);
        total += ms;
        build += Milliseconds(end - switched);
        if (ms > slowest) slowest = ms;
        ++changes;
        // The fade in of the new room plays while it is already in play; it is not part of the change.
        state.PauseTiming();
        for (int i = 0; i < 30 && SceneLoader::Existing()->isLoading(); ++i) Engine::Step(1.0f / 60.0f);
        state.ResumeTiming();
    }
    if (changes) {
        state.counters["mean_ms"] = total / changes;
        state.counters["switch_and_build_ms"] = build / changes;
        state.counters["slowest_ms"] = slowest;
        state.counters["frames_per_change"] = double(frames) / changes;
    }
    state.counters["failed"] = failed;
}
BENCHMARK(BM_RoomChangeThroughDoor)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
