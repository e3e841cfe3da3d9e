// The application: options, the SDL lifetime and event pump, the frame loop and scripted input. It
// brings up the engine's modules, opens the settings store (flushed when the app goes to the background
// or quits), picks the language and opens the display.
//
//   int main(int argc, char** argv) { return Application::Main(argc, argv, {.defaultScene = "MainMenuScene"}); }
//
// One frame: Input::BeginFrame → SDL events → queued input (tests) → script → Engine::Step → Present →
// screenshots asked for during the frame. Headless runs step a fixed frame time; a window steps the
// real time since the last frame, clamped.
#pragma once

#include "engine/app/AppDisplay.h"
#include "engine/app/AppOptions.h"
#include "engine/app/InputScript.h"
#include "engine/core/MulticastEvent.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct AppConfig {
    // The scene opened when --scene is not given; when no such scene exists, the built-in "Empty" one.
    std::string defaultScene = "MainMenuScene";
    // Off for in-process tests: no SDL, no window, no events (input comes from the harness).
    bool useSdl = true;
    bool useDisplay = true;
    // Lines the game adds to --help for the options it reads itself before Main.
    std::string extraHelp;
};

class Application {
public:
    // Exit codes of Main and Run.
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailed = 1;  // a script step or the screenshot failed
    static constexpr int kExitUsage = 2;   // bad options, no game data, unreadable script, unknown scene

    // The whole program: parse, start, run, shut down.
    static int Main(int argc, char** argv, const AppConfig& config = {});

    Application(AppOptions options, AppConfig config = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Everything before the first frame; false (with log lines) when the run cannot start, and then
    // every Frame() returns false at once.
    bool Start();
    // One frame; false once the run should end (a quit event or command, --frames reached).
    bool Frame();
    // Start, frames until the end, Shutdown; the exit code. A failed script command also ends the run,
    // and so does the script's end when headless without --frames.
    int Run();
    // Flushes the store, tears down the scene, the display and SDL. Runs once; the destructor calls it.
    void Shutdown();

    void RequestQuit() { _quit = true; }
    // The app goes to the background (phones may kill it there without another word): checkpoint the store.
    void EnterBackground();
    // The player's attention went (false: the app went to the background, the window lost its focus) or
    // came back (true). Losing it checkpoints the store first; listeners of FocusChanged then pause the
    // game. Only a change is announced. SDL's events call it; tests call it to act the same out.
    void SetFocus(bool focused);
    bool focused() const { return _focused; }
    static MulticastEvent<bool>& FocusChanged();
    int exitCode() const { return _exitCode; }
    const AppOptions& options() const { return _options; }
    AppDisplay* display() const { return _display.get(); }
    int64_t framesRun() const { return _framesRun; }
    // Wall time of handing the last frame to the display (Present, which waits while two frames are
    // still being drawn), in ms; Engine::LastStepTimes() has the rest of the frame.
    double lastPresentMs() const { return _presentMs; }
    // Seconds the next frame steps.
    float NextFrameDelta();

    // Plays a script, replacing any running one (held joysticks and half-done taps carry over). False,
    // with one log line per error, when it does not parse; the running script then goes on.
    bool PlayScript(std::string_view text, std::string_view sourceName = "script");
    InputScript* script() const { return _script.get(); }

    // Input that must land inside a frame (after Input::BeginFrame), e.g. a test's finger down.
    void QueueInput(std::function<void()> feed) { _queuedInput.push_back(std::move(feed)); }

    // Writes the last drawn frame; false with a log line when no renderer is linked or it fails.
    bool Screenshot(const std::string& path);

    static Application* Current();
    static bool IsHeadless();

    // Opens an http(s) link in the system browser (SDL_OpenURL); anything else is refused with a log
    // line, so text from data can never become a command. False when refused or the system failed.
    static bool OpenURL(const std::string& url);
    // True for "http://…" and "https://…" links without blanks or control characters.
    static bool IsWebLink(std::string_view url);

    // The application's version string (a setting of the build, handed over by main).
    static const std::string& Version();
    static void SetVersion(std::string version);

    // Frames per second a windowed run aims at (it waits out the rest of each frame); 0 or less: as
    // fast as the display presents. Headless runs never wait.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // Makes the display; the render module's by default. Tests put a fake here (or nothing: no display).
    static AppDisplayFactory DisplayFactory;

    // The built-in scene with nothing in it.
    static constexpr const char* kEmptyScene = "Empty";

private:
    void PumpEvents();
    bool ScriptEndsRun() const;
    void SetUpScreenSize();
    float MeasureRealDelta();

    AppOptions _options;
    AppConfig _config;
    std::unique_ptr<AppDisplay> _display;
    std::unique_ptr<InputScript> _script;
    std::vector<std::function<void()>> _queuedInput;
    std::vector<std::string> _screenshotQueue;
    bool _started = false;
    bool _running = false;  // started successfully
    bool _shutDown = false;
    bool _sdl = false;
    bool _quit = false;
    bool _focused = true;
    bool _reportStart = false;  // the program's own run (Main): say when the first frame is done
    int _exitCode = kExitOk;
    int64_t _framesRun = 0;
    double _presentMs = 0;
    uint64_t _lastCounter = 0;
    struct EventState;
    std::unique_ptr<EventState> _events;
};
