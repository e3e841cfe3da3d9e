// Seedable uniform random numbers shared by the whole game (one stream, so a seeded run repeats).
#pragma once

#include <cstdint>

class Random {
public:
    static void InitState(uint64_t seed);
    // Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    // Uniform in [min, max), the upper bound excluded; returns min when max <= min.
    static int Range(int min, int max);
    // Uniform in [0, 1].
    static float value();
};
