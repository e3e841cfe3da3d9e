// The settings store: one committed write (its own transaction, WAL, synchronous=NORMAL) and one read.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"

namespace {

// Times single writes and reads of the settings store, each against a new store in its own
// temporary folder. A benchmark makes a TempStore before its timed loop, which opens the store
// there, and the destructor closes it and deletes the folder when the function returns. No run
// therefore sees values left by another, and neither the opening nor the clean-up is timed.
struct TempStore {
    std::filesystem::path dir;
    TempStore() {
        // mkdtemp writes the final name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/gearkeep-bench-XXXXXX";
        dir = mkdtemp(pattern);
        SettingsStore::Open(dir);
    }
    ~TempStore() {
        // Closed before the folder goes, so the files are not deleted under an open store.
        SettingsStore::Close();
        std::filesystem::remove_all(dir);
    }
};

void BM_SettingsCommittedSetInt(benchmark::State& state) {
    TempStore store;
    int i = 0;
    // Counting up gives every write a value different from the one stored: 1, 2, 3 and so on.
    for (auto _ : state) benchmark::DoNotOptimize(SettingsStore::SetInt("Coins", ++i));
}
BENCHMARK(BM_SettingsCommittedSetInt);

void BM_SettingsCommittedSetString(benchmark::State& state) {
    TempStore store;
    // Two records in turn, so every write really changes the stored value.
    const std::string players[2] = {R"({"Health":10,"MaxHealth":10,"SwordType":0,"PistolType":0,"BombsType":0,"WeaponColor":0})",
                                    R"({"Health":7,"MaxHealth":10,"SwordType":1,"PistolType":0,"BombsType":0,"WeaponColor":0})"};
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(SettingsStore::SetString("player-data", players[++i & 1]));
}
BENCHMARK(BM_SettingsCommittedSetString);

void BM_SettingsGetInt(benchmark::State& state) {
    TempStore store;
    SettingsStore::SetInt("Coins", 150);
    for (auto _ : state) benchmark::DoNotOptimize(SettingsStore::GetInt("Coins", 0));
}
BENCHMARK(BM_SettingsGetInt);

void BM_SettingsGetString(benchmark::State& state) {
    TempStore store;
    SettingsStore::SetString("player-data",
                             R"({"Health":10,"MaxHealth":10,"SwordType":0,"PistolType":0,"BombsType":0,"WeaponColor":0})");
    for (auto _ : state) benchmark::DoNotOptimize(SettingsStore::GetString("player-data"));
}
BENCHMARK(BM_SettingsGetString);

}  // namespace
