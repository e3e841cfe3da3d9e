// Routines: C++20 coroutines owned by a component, resumed by the engine's routine runner.
//
//   Routine Blink() { for (int i = 0; i < 3; ++i) { Flash(); co_await Seconds(0.1f); } }
//   StartRoutine(Blink());
//
// Awaitables: NextFrame, NextFixedStep, Seconds (scaled time), SecondsRealtime (unscaled), and another
// Routine, which runs to its end before the caller goes on. The runner resumes frames in a loop (no
// symmetric transfer, see the platform notes). Pass routine parameters by value and never make a
// capturing lambda a routine.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

struct NextFrame {};
struct NextFixedStep {};
struct Seconds {
    float value;
    explicit Seconds(float seconds) : value(seconds) {}
};
struct SecondsRealtime {
    float value;
    explicit SecondsRealtime(float seconds) : value(seconds) {}
};

class Routine {
public:
    enum class Wait { None, Frame, FixedStep, Seconds, SecondsRealtime, Child };

    struct promise_type {
        Wait wait = Wait::None;
        double until = 0;
        int64_t sinceFrame = 0;
        int64_t sinceFixedStep = 0;
        std::coroutine_handle<promise_type> child;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(NextFixedStep);
        std::suspend_always await_transform(Seconds s);
        std::suspend_always await_transform(SecondsRealtime s);
        std::suspend_always await_transform(Routine child);

        ~promise_type() {
            if (child) child.destroy();
        }

    private:
        void Mark(Wait w);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }

    Handle Release() { return std::exchange(_handle, {}); }
    bool Valid() const { return static_cast<bool>(_handle); }

private:
    Handle _handle;
};

// Identifies a started routine for StopRoutine; 0 is no routine.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};
