// JSON records: parse and write of a busy level file (bench/busy-room.json, 11 × 7 cells) and of the
// world progress record.
#include <benchmark/benchmark.h>

#include "engine/core/Resources.h"
#include "engine/json/Json.h"
#include "game/persistence/LevelLoader.h"
#include "game/persistence/WorldData.h"

namespace {

// Reads the file on the first call only and keeps the text in a static, so later calls copy from
// memory; a failed read leaves the text empty for the rest of the run.
std::string BusyRoom() {
    static const std::string text = Resources::ReadFile(Resources::DataRoot() / "bench" / "busy-room.json").value_or("");
    return text;
}

// A world well into a game: every door, a few dozen solved rooms and taken prizes.
WorldData PlayedWorld() {
    WorldData world = WorldData::CreateNewWorld();
    for (int room = 1; room <= 60; ++room) world.ActivateRoom(room);
    // Rooms 1 to 30 end up both activated and with their collectable taken, 31 to 60 only
    // activated.
    for (int room = 1; room <= 30; ++room) world.ActivateCollectable(room);
    world.UnlockDoor({4, 3}, {5, 3});
    return world;
}

void BM_LevelFileParse(benchmark::State& state) {
    const std::string text = BusyRoom();
    // After SkipWithError the loop below runs no iterations, so an empty text is never parsed.
    if (text.empty()) state.SkipWithError("bench/busy-room.json is missing");
    for (auto _ : state) benchmark::DoNotOptimize(LevelLoader::Parse(text, "busy-room"));
    // Total over the run, from which the library derives bytes per second: 1000 iterations of a
    // 20,000-byte text count as 20,000,000.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LevelFileParse);

void BM_LevelFileWrite(benchmark::State& state) {
    // Parsed once before the loop, so only the writing is timed.
    const LevelData level = LevelLoader::Parse(BusyRoom(), "busy-room").value_or(LevelData{});
    for (auto _ : state) benchmark::DoNotOptimize(Json::Write(level));
}
BENCHMARK(BM_LevelFileWrite);

void BM_WorldRecordParse(benchmark::State& state) {
    // The input comes from the writer itself, so this benchmark needs no data file.
    const std::string text = Json::Write(PlayedWorld());
    for (auto _ : state) benchmark::DoNotOptimize(Json::Read<WorldData>(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_WorldRecordParse);

void BM_WorldRecordWrite(benchmark::State& state) {
    const WorldData world = PlayedWorld();
    // DoNotOptimize keeps the compiler from dropping the unused result.
    for (auto _ : state) benchmark::DoNotOptimize(Json::Write(world));
}
BENCHMARK(BM_WorldRecordWrite);

}  // namespace
