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
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ScriptAction;
// Makes a fresh action of an extension command each time its line is played.
using ScriptActionMaker = std::function<std::unique_ptr<ScriptAction>()>;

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
        Extension,  // a command word registered with ScriptCommands: `make` builds its action
    };
    Kind kind = Kind::Log;
    int line = 0;
    int finger = 0;
    int count = 0;
    double seconds = 0;
    Vector2 point{0, 0};
    bool hasPoint = false;  // `point` was given (else `object`, or nothing for "finger K up")
    bool optional = false;  // "tap NAME optional": an object that is not on screen is no failure
    Vector2 direction{0, 0};
    std::string object;  // a named UI object; empty when `point` is used
    std::string text;    // key name, file or log text
    ScriptActionMaker make;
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

// The script's own fingers, as extension commands see them. They are the same fingers the built-in
// commands use (taps on kTapFinger, a finger of its own for each joystick), so what an extension does
// is what a player's thumbs could do.
class ScriptControls {
public:
    virtual ~ScriptControls() = default;
    // The first call for a joystick that is not held puts a finger down on the centre of its base; from
    // the next frame on, calls move it to the centre plus `direction` (at most 1 long) times half the
    // base's size. False when no such joystick is on screen.
    virtual bool HoldJoystick(std::string_view name, Vector2 direction) = 0;
    // Lifts the joystick's finger; nothing when it is not held.
    virtual void ReleaseJoystick(std::string_view name) = 0;
    virtual bool JoystickHeld(std::string_view name) const = 0;
    // Down on the named object now, up at the start of the next frame. False when it is not on screen.
    virtual bool Tap(std::string_view name) = 0;
    // The named UI object's screen rectangle, when it is on screen.
    virtual std::optional<ScreenRect> Find(std::string_view name) const = 0;
    // Script time at the start of this frame, and the length of this frame.
    virtual double Now() const = 0;
    virtual float FrameDelta() const = 0;
};

// How an extension command's action stands after a frame.
struct ScriptStep {
    enum class State { Running, Done, Failed };
    State state = State::Running;
    std::string message;  // why it failed

    static ScriptStep Running() { return {}; }
    static ScriptStep Done() { return {State::Done, {}}; }
    static ScriptStep Failed(std::string why) { return {State::Failed, std::move(why)}; }
};

// The running part of an extension command: ticked once a frame, at the start of the frame, until it
// is done or fails. A failure stops the script like any failed command ("FILE:LINE: message"). The
// joysticks it held are released when it ends.
class ScriptAction {
public:
    virtual ~ScriptAction() = default;
    virtual ScriptStep Tick(ScriptControls& controls) = 0;
};

// Extra command words. A parser gets the words of its line (the command word first, as written) and
// either sets `make` or returns what is wrong with the line; errors are reported at parse time like
// every other bad line. Register before scripts are parsed (a static registrar in the module that
// owns the commands does that). Built-in words cannot be taken.
class ScriptCommands {
public:
    using Parser = std::function<std::string(const std::vector<std::string>& words, ScriptActionMaker& make)>;
    // Returns true, so it can initialise a static; a word registered again replaces the parser.
    static bool Register(std::string word, Parser parser);
    // The parser of a word (not case-sensitive), or nullptr.
    static const Parser* Find(std::string_view word);
};

class InputScript : public ScriptControls {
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

    // ScriptControls, for the running extension command.
    bool HoldJoystick(std::string_view name, Vector2 direction) override;
    void ReleaseJoystick(std::string_view name) override;
    bool JoystickHeld(std::string_view name) const override;
    bool Tap(std::string_view name) override;
    std::optional<ScreenRect> Find(std::string_view name) const override;
    double Now() const override { return _clock; }
    float FrameDelta() const override { return _frameDelta; }

private:
    bool Execute(const ScriptCommand& c);  // false: the script stops (failed)
    std::optional<Vector2> Resolve(const ScriptCommand& c);
    void Fail(const ScriptCommand& c, const std::string& what);
    int JoystickFinger(const std::string& name);
    std::optional<ScreenRect> JoystickRect(std::string_view name) const;
    // Ticks the running extension action; false when it is still running or failed.
    bool TickAction();
    void EndAction();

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
        int64_t downFrame = -1;  // the frame its finger went down (it moves from the next frame on)
    };
    std::vector<HeldJoystick> _joysticks;
    std::unique_ptr<ScriptAction> _action;  // the extension command being played
    const ScriptCommand* _actionCommand = nullptr;
    std::vector<std::string> _actionJoysticks;  // joysticks the action held
    float _frameDelta = 0;
};
