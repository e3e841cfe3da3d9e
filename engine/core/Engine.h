// The frame loop. One frame: input → fixed steps (FixedUpdate, physics step and its callbacks, routines
// waiting for a step) → Update → routines → timers → LateUpdate → render → end of frame (destruction,
// scene change).
#pragma once

#include "engine/core/Scene.h"

#include <functional>
#include <string>

class Component;

// A service of the engine layer hooked into the frame (physics, rendering, audio, input).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Lower runs first within each hook.
    virtual int Order() const { return 0; }
    // Start of the frame, before the fixed steps (input is read here).
    virtual void OnFrameStart() {}
    // Inside each fixed step, after FixedUpdate (the physics step and its trigger/collision callbacks).
    virtual void OnFixedStep() {}
    // After LateUpdate.
    virtual void OnRender() {}
    // After destruction and any scene change of the frame.
    virtual void OnFrameEnd() {}
    // Just before an object is really destroyed (components still attached).
    virtual void OnObjectDestroyed(GameObject& /*object*/) {}
    // Just before a component is really destroyed.
    virtual void OnComponentDestroyed(Component& /*component*/) {}
    // After the old scene's objects are destroyed and before the next scene is built (scene-wide
    // settings go back to their defaults here, so the new scene's build can set its own).
    virtual void OnSceneUnloaded() {}
    // After a new scene has been built.
    virtual void OnSceneLoaded(Scene& /*scene*/) {}
    // At the end of Engine::Reset, after every object is gone: drop per-run state (tests).
    virtual void OnReset() {}
};

class Engine {
public:
    // Runs one frame of `unscaledDeltaTime` seconds of real time.
    static void Step(float unscaledDeltaTime);
    // Wall time of the last Step, in ms: the systems' OnRender (drawing the scene and the UI) and all
    // the rest (behaviours, physics, timers, destroys, a scene load). Benchmarks read it. `logicCpuMs` is
    // the calling thread's CPU time for the same rest: on a loaded machine it leaves out the waits for a
    // core that the wall time counts.
    struct StepTimes {
        double logicMs = 0;
        double renderMs = 0;
        double logicCpuMs = 0;
    };
    static const StepTimes& LastStepTimes();
    // Runs whole frames of 1/60 s (or `frameTime`) until `seconds` of unscaled time have passed.
    static void RunSeconds(float seconds, float frameTime = 1.0f / 60.0f);
    static void RunFrames(int frames, float frameTime = 1.0f / 60.0f);

    // Destroys every scene and object, clears timers, routines and the clocks (tests use it between cases).
    static void Reset();

    // Systems are not owned; they unregister themselves when they go.
    static void AddSystem(EngineSystem* system);
    static void RemoveSystem(EngineSystem* system);

    // Components created inside a batch are not awoken until the batch ends; then each awakes and is
    // enabled in creation order. The template loader wraps instantiation in one so fields are set first.
    class ActivationBatch {
    public:
        ActivationBatch();
        ~ActivationBatch();
        ActivationBatch(const ActivationBatch&) = delete;
        ActivationBatch& operator=(const ActivationBatch&) = delete;
    };

    // Schedules a call on scaled time with no owner (engine services).
    static void After(float delay, std::function<void()> fn);
    // The object kept across scene loads.
    static Scene* PersistentScene();
};
