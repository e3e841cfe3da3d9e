/*
 * Draws uniform floats and integers from one process-wide 64-bit Mersenne Twister, so each draw
 * shifts what later callers get.
 */
#include "engine/core/Random.h"

#include <random>

namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 engine(0x5eed);
    return engine;
}
}  // namespace

void Random::InitState(uint64_t seed) { Engine().seed(seed); }

float Random::Range(float min, float max) {
    if (max <= min) return min;
    // 24 random bits mapped onto [0, 2^24] / 2^24 so both ends can occur.
    uint64_t bits = Engine()() >> 40;                         // 0 .. 2^24 - 1
    double t = static_cast<double>(bits) / static_cast<double>((1u << 24) - 1);  // 0 .. 1 inclusive
    return static_cast<float>(min + (max - min) * t);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both its ends, so max - 1 keeps max out: Range(0, 3) gives 0, 1 or
    // 2.
    std::uniform_int_distribution<int64_t> dist(min, static_cast<int64_t>(max) - 1);
    return static_cast<int>(dist(Engine()));
}

float Random::value() { return Range(0.0f, 1.0f); }
