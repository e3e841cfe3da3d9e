/*
 * Checks timers, routines and the random generator by driving the engine by hand and looking at
 * what has run so far. Timer callbacks change local counters, while routines stamp names and frame
 * numbers into their component's event list. Nothing advances between the Step, RunSeconds and
 * RunFrames calls, so the amount of time stepped before a check decides what it may expect. The
 * random test needs no engine fixture and relies on seeding alone.
 */
#include "support/Recorder.h"

#include <gtest/gtest.h>

namespace {
struct Clocked : Component {
    std::vector<std::string> events;
    void Stamp(const std::string& what) { events.push_back(what + "@" + std::to_string(Time::frameCount())); }
};
}  // namespace

TEST_F(EngineTest, TimersStopAtTimeScaleZeroWhileUnscaledClockRuns) {
    auto* c = GameObject::Create("t")->AddComponent<Clocked>();
    int fired = 0;
    c->Invoke("ResetImmune", 0.1f, [&] { ++fired; });
    EXPECT_TRUE(c->IsInvoking("ResetImmune"));
    Time::SetTimeScale(0);
    // A second of unscaled time passes while scaled time stands at 0, so the timer still has its
    // full 0.1 s to wait. The later 0.11 s is just enough to fire it once.
    Engine::RunSeconds(1.0f);
    EXPECT_EQ(fired, 0);
    EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-3);
    EXPECT_EQ(Time::time(), 0.0);
    EXPECT_EQ(Time::fixedStepCount(), 0);
    Time::SetTimeScale(1);
    Engine::RunSeconds(0.11f);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(c->IsInvoking("ResetImmune"));
}

TEST_F(EngineTest, RepeatingTimerAndCancelByName) {
    auto* c = GameObject::Create("t")->AddComponent<Clocked>();
    int ticks = 0;
    c->InvokeRepeating("ChangeDirection", 0.5f, 0.5f, [&] { ++ticks; });
    // Adding 100 makes a failed cancel unmistakable: ticks would be 103 instead of 3.
    c->Invoke("Other", 0.2f, [&] { ticks += 100; });
    c->CancelInvoke("Other");
    Engine::RunSeconds(1.6f);
    EXPECT_EQ(ticks, 3);  // 0.5, 1.0, 1.5
    c->CancelInvoke("ChangeDirection");
    Engine::RunSeconds(1.0f);
    EXPECT_EQ(ticks, 3);
}

TEST_F(EngineTest, TimersDieWithTheirComponent) {
    auto* c = GameObject::Create("t")->AddComponent<Clocked>();
    bool fired = false;
    c->Invoke("Later", 0.1f, [&] { fired = true; });
    Destroy(c->gameObject());
    Engine::RunSeconds(0.5f);
    EXPECT_FALSE(fired);
}

namespace {
// Passes through three kinds of wait in turn, with a stamp after each, so the number of events
// tells how far the routine has come.
Routine WaitFixedThenFrame(Clocked* c) {
    c->Stamp("start");
    co_await NextFixedStep();
    c->Stamp(Time::inFixedTimeStep() ? "fixed-in-step" : "fixed-outside-step");
    co_await NextFrame();
    c->Stamp("frame");
    co_await Seconds(0.5f);
    c->Stamp("seconds");
}

Routine Child(Clocked* c) {
    c->Stamp("child");
    co_await NextFrame();
    c->Stamp("child-end");
}

Routine Parent(Clocked* c) {
    co_await Child(c);
    c->Stamp("parent-after-child");
}
}  // namespace

TEST_F(EngineTest, RoutinesResumeAtTheirWaits) {
    auto* c = GameObject::Create("r")->AddComponent<Clocked>();
    // This frame leaves 1/60 s in the accumulator, too little for a fixed step. The routine starts
    // after it, so its first wait ends in frame 2.
    Engine::Step(1.0f / 60);  // frame 1
    c->StartRoutine(WaitFixedThenFrame(c));
    ASSERT_EQ(c->events.size(), 1u);  // ran to its first wait at once
    Engine::Step(1.0f / 60);          // frame 2: accumulator reaches 0.033 → one fixed step
    ASSERT_GE(c->events.size(), 2u);
    EXPECT_EQ(c->events[1], "fixed-in-step@2");
    EXPECT_EQ(c->events.size(), 2u);  // the frame wait began this frame: not before the next
    Engine::Step(1.0f / 60);
    EXPECT_EQ(c->events[2], "frame@3");
    // The half-second wait began in frame 3. After 0.45 s it must still hold, and the next 0.1 s
    // takes it past 0.5 s.
    Engine::RunSeconds(0.45f);
    EXPECT_EQ(c->events.size(), 3u);
    Engine::RunSeconds(0.1f);
    EXPECT_EQ(c->events.size(), 4u);
}

TEST_F(EngineTest, NestedRoutineRunsBeforeParentContinues) {
    auto* c = GameObject::Create("r")->AddComponent<Clocked>();
    c->StartRoutine(Parent(c));
    Engine::RunFrames(3);
    ASSERT_EQ(c->events.size(), 3u);
    // The prefixes include the @ but leave out the frame number, so the test fixes the order of
    // events and not their frames.
    EXPECT_EQ(c->events[0].substr(0, 6), "child@");
    EXPECT_EQ(c->events[1].substr(0, 10), "child-end@");
    EXPECT_EQ(c->events[2].substr(0, 19), "parent-after-child@");
}

TEST_F(EngineTest, RoutinesEndWhenObjectIsDeactivatedOrDestroyed) {
    auto* c = GameObject::Create("r")->AddComponent<Clocked>();
    c->StartRoutine(WaitFixedThenFrame(c));
    // Deactivating ends the routine for good. Activating the object again doesn't resume it, so
    // the stamp made at the start remains the only event.
    c->gameObject()->SetActive(false);
    c->gameObject()->SetActive(true);
    Engine::RunSeconds(1.0f);
    EXPECT_EQ(c->events.size(), 1u);

    auto* d = GameObject::Create("d")->AddComponent<Clocked>();
    d->StartRoutine(WaitFixedThenFrame(d));
    Destroy(d->gameObject());
    Engine::RunSeconds(1.0f);  // must not touch the destroyed component (ASan would tell)
}

TEST(RandomTest, RangesAndSeeding) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(Random::Range(0, 3));
    Random::InitState(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(0, 3), first[static_cast<size_t>(i)]);
    bool sawTwo = false;
    // The integer range leaves out its upper bound, so 2 is the largest value of Range(0, 3), and
    // sawTwo shows that it is reached. The float range may return its upper bound.
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawTwo |= v == 2;
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawTwo);
    // Equal bounds return that bound, even for integers, where a range without its upper end would
    // be empty.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}
