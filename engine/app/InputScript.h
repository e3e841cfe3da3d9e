// Scripted input: a text of one command a line (format in docs/script.md) played frame by frame into
// Input, so a headless run with the same seed repeats to the frame.
//
//   auto parsed = ParseInputScript(text, "walk.txt");
//   if (!parsed.ok()) { for (auto& e : parsed.errors) Debug::LogError(e); }
//   InputScript script(std::move(parsed.commands));
//   // every frame, after Input::BeginFrame and before Engine::Step:
//   script.Tick(frameTime);
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ScriptCommand {
    enum class Kind {
        WaitFrames,       // count
        WaitSeconds,      // seconds
        FingerDown,       // finger, point or object
        FingerMove,
        FingerUp,
        JoystickHold,     // object, direction
        JoystickRelease,  // object
        Tap,              // object
        KeyPress,         // key: down this frame, up the next
        KeyHold,
        KeyRelease,
        Screenshot,       // text: the file
        Log,              // text
        Quit,
    };
    Kind kind = Kind::Log;
    int line = 0;
    int finger = 0;
    int count = 0;
    double seconds = 0;
    Vector2 point{0, 0};
    bool hasPoint = false;  // `point` was given (else `object`, or nothing for "finger K up")
    Vector2 direction{0, 0};
    std::string object;  // a named UI object; empty when `point` is used
    std::string text;    // key name, file or log text
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    std::vector<std::string> errors;  // "<source>:<line>: <what is wrong>"
    bool ok() const { return errors.empty(); }
};

ScriptParseResult ParseInputScript(std::string_view text, std::string_view sourceName = "script");

// A rectangle of the game view in pixels, origin bottom-left.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

class InputScript {
public:
    // Fingers the script uses for taps and joysticks (script fingers are 0 to kMaxScriptFinger).
    static constexpr int kMaxScriptFinger = 9;
    static constexpr int kTapFinger = 10;
    static constexpr int kFirstJoystickFinger = 11;

    // Finds a UI object on screen by name: the topmost active UI object of that name (or path
    // "Parent/Child") on a canvas, by default. No result: the command fails with a log line that names
    // the script line. Tests may put their own here; nullptr restores the default.
    using Locator = std::function<std::optional<ScreenRect>(std::string_view name)>;
    static void SetLocator(Locator locator);
    static const Locator& locator();

    explicit InputScript(std::vector<ScriptCommand> commands, std::string sourceName = "script");

    // Takes over what a script that is being replaced still holds: its held joysticks (so a later
    // script can move or release them) and the second half of a tap, key press or hold it had begun,
    // which then happens at this script's first frame.
    void ContinueFrom(InputScript& previous);

    // Where "screenshot" commands go; the application writes them after the frame is drawn.
    std::function<bool(const std::string& path)> onScreenshot;
    // Called by "quit".
    std::function<void()> onQuit;

    // Plays the commands due at the start of a frame of `frameDelta` seconds. Call once per frame,
    // after Input::BeginFrame and before the engine step.
    void Tick(float frameDelta);

    // True once every command has run and the last wait is over by the next frame (the application
    // checks after each frame whether to stop), or the script failed.
    bool finished() const;
    bool failed() const { return _failed; }
    // Frames ticked so far.
    int64_t frame() const { return _frame; }

private:
    bool Execute(const ScriptCommand& c);  // false: the script stops (failed)
    std::optional<Vector2> Resolve(const ScriptCommand& c);
    void Fail(const ScriptCommand& c, const std::string& what);
    int JoystickFinger(const std::string& name);

    std::vector<ScriptCommand> _commands;
    std::string _source;
    size_t _next = 0;
    int64_t _frame = -1;
    double _clock = 0;  // script time at the start of the current frame
    enum class Wait { None, Frames, Seconds } _wait = Wait::None;
    int64_t _resumeFrame = 0;
    double _resumeTime = 0;
    std::function<void()> _pending;  // the second half of a tap, key press or joystick hold
    bool _failed = false;
    struct HeldJoystick {
        std::string name;
        int finger;
        Vector2 center;
        Vector2 halfSize;
    };
    std::vector<HeldJoystick> _joysticks;
};
