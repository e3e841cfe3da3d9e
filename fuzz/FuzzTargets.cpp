/*
 * Runs each reader on arbitrary text and aborts the process when a promise about its result fails.
 * Stored records go through one shared write-and-read-again check, and levels have their size and
 * cells checked. Templates and scripts are only parsed, so there a crash or sanitizer report is
 * the signal. Text a reader refuses is a normal outcome.
 */
#include "fuzz/FuzzTargets.h"

#include <cstdlib>
#include <optional>

#include "engine/app/EngineModules.h"
#include "engine/app/InputScript.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/scene/Template.h"
#include "game/persistence/LevelLoader.h"
#include "game/persistence/StoredRecords.h"

namespace fuzz {

namespace {

// A broken promise: stop loudly so the fuzzer keeps the input.
void Require(bool condition) {
    if (!condition) std::abort();
}

// The first read may mend its input, so its mends are ignored. The second read sees our own output
// and must need none, and T's == decides whether the records match.
template <class T>
void RoundTrip(CheckedRecord<T> (*read)(std::string_view), std::string_view text) {
    CheckedRecord<T> first = read(text);
    if (!first.record) return;
    const std::string written = Json::Write(*first.record);
    CheckedRecord<T> second = read(written);
    Require(second.record.has_value() && second.mends.empty());
    Require(*second.record == *first.record);
}

}  // namespace

void Initialize() {
    Debug::SetEcho(false);
    InstallEngineModules();
}

void Player(std::string_view text) { RoundTrip(&StoredRecords::ReadPlayer, text); }
void Inventory(std::string_view text) { RoundTrip(&StoredRecords::ReadInventory, text); }
void Fog(std::string_view text) { RoundTrip(&StoredRecords::ReadWorldFog, text); }
void World(std::string_view text) { RoundTrip(&StoredRecords::ReadWorld, text); }
void LevelPlayer(std::string_view text) { RoundTrip(&StoredRecords::ReadLevelPlayerData, text); }

void Level(std::string_view text) {
    std::string failure;
    std::optional<LevelData> level = LevelLoader::Parse(text, "fuzz", &failure);
    if (!level) return;
    Require(level->width >= 1 && level->width <= LevelLoader::MaxWidth && level->cells.size() <= LevelLoader::MaxCells);
    // Summing the types reads every cell, so a bad index shows up under a sanitizer.
    long long sum = 0;
    for (int x = 0; x < level->width; ++x)
        for (int y = 0; y < level->Height(); ++y) sum += static_cast<int>(level->CellAt(x, y).type);
    Require(sum >= 0);
}

void Template(std::string_view text) { ::Template::Parse(text, "fuzz.json", "Fuzz"); }

void Script(std::string_view text) { ParseInputScript(text, "fuzz"); }

}  // namespace fuzz
