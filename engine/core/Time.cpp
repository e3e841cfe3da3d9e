/*
 * Keeps one clock for the process, moved on by BeginFrame once per frame and by a
 * BeginFixedStep/EndFixedStep pair around each fixed step. Fixed steps raise their own counter but
 * leave both running times alone.
 */
#include "engine/core/Time.h"

namespace {
struct Clock {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    float timeScale = 1;
    int64_t frameCount = 0;
    int64_t fixedStepCount = 0;
    bool inFixedStep = false;
};
Clock g_clock;
}  // namespace

// Inside a fixed step this is 0.02 whatever the time scale.
float Time::deltaTime() { return g_clock.inFixedStep ? kFixedDeltaTime : g_clock.deltaTime; }
float Time::unscaledDeltaTime() { return g_clock.unscaledDeltaTime; }
double Time::time() { return g_clock.time; }
double Time::unscaledTime() { return g_clock.unscaledTime; }
float Time::timeScale() { return g_clock.timeScale; }
void Time::SetTimeScale(float scale) { g_clock.timeScale = scale < 0 ? 0 : scale; }
int64_t Time::frameCount() { return g_clock.frameCount; }
int64_t Time::fixedStepCount() { return g_clock.fixedStepCount; }
bool Time::inFixedTimeStep() { return g_clock.inFixedStep; }

void Time::Reset() { g_clock = Clock{}; }

void Time::BeginFrame(float unscaledDelta) {
    ++g_clock.frameCount;
    g_clock.unscaledDeltaTime = unscaledDelta;
    // The scale is read here, so a SetTimeScale later in the frame first shows in the next frame's
    // delta.
    g_clock.deltaTime = unscaledDelta * g_clock.timeScale;
    g_clock.time += g_clock.deltaTime;
    g_clock.unscaledTime += unscaledDelta;
}

void Time::BeginFixedStep() {
    ++g_clock.fixedStepCount;
    g_clock.inFixedStep = true;
}

void Time::EndFixedStep() { g_clock.inFixedStep = false; }
