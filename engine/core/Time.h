// Frame and step clocks. Scaled time stops at timeScale 0; unscaled time always runs.
#pragma once

#include <cstdint>

class Time {
public:
    // Scaled seconds of this frame (the fixed step while inside FixedUpdate and physics callbacks).
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime() { return kFixedDeltaTime; }
    // Scaled seconds since the engine started (at the start of this frame).
    static double time();
    static double unscaledTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int64_t frameCount();
    static int64_t fixedStepCount();
    static bool inFixedTimeStep();

    static constexpr float kFixedDeltaTime = 0.02f;

private:
    friend class Engine;
    static void Reset();
    static void BeginFrame(float unscaledDelta);
    static void BeginFixedStep();
    static void EndFixedStep();
};
