// The readers of outside data the fuzz targets drive, one function a target. Each must take any bytes
// without a crash, a sanitizer report or a broken promise: a stored record that reads is written back
// and reads again unchanged and clean; a level that loads can be indexed everywhere. The regression test
// (tests/game/persistence/FuzzRegressionTest.cpp) replays fuzz/regressions/<target>/ through the same
// functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// Quiet logs, and the engine modules the template and scene targets need.
void Initialize();

void Player(std::string_view text);
void Inventory(std::string_view text);
void Fog(std::string_view text);
void World(std::string_view text);
void LevelPlayer(std::string_view text);
void Level(std::string_view text);
void Template(std::string_view text);
void Scene(std::string_view text);
void Script(std::string_view text);

// The targets by the name of their folder under fuzz/regressions/ and of their executable (fuzz_<name>).
struct Target {
    const char* name;
    void (*run)(std::string_view);
};
inline constexpr Target kTargets[] = {
    {"player", &Player},   {"inventory", &Inventory},       {"fog", &Fog},          {"world", &World},
    {"level_player", &LevelPlayer}, {"level", &Level}, {"template", &Template}, {"scene", &Scene},
    {"script", &Script},
};

}  // namespace fuzz

// The libFuzzer entry points of one target.
#define GEARKEEP_FUZZ_TARGET(function)                                        \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                      \
        fuzz::Initialize();                                                   \
        return 0;                                                             \
    }                                                                         \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
        fuzz::function({reinterpret_cast<const char*>(data), size});          \
        return 0;                                                             \
    }
