// [start]   options, SDL, display, store, seed, first scene, script
// [frame]   one frame and the loop
// [events]  SDL events into Input
// [end]     shutdown
#include "engine/app/Application.h"

#include "engine/app/EngineModules.h"
#include "engine/audio/Audio.h"
#include "engine/localization/Localization.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UI.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"

#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>

// Start reads this once, so a replacement has to be assigned before the first frame. An empty
// function is allowed and gives a run without a display.
AppDisplayFactory Application::DisplayFactory = MakeRenderDisplay;

namespace {
// Set by Start and cleared by Shutdown; the static queries such as IsHeadless go through it and
// must cope with null.
Application* g_current = nullptr;
constexpr float kMaxRealFrame = 0.1f;  // a stall (debugger, window drag) steps at most this much
}  // namespace

namespace {
// The one game controller the game reads: the first plugged in; when it goes, the next one found.
struct PadState {
    SDL_GameController* controller = nullptr;
    // Instance id of the open controller. SDL gives no controller -1, so with none open the
    // comparisons below drop every axis, button and removal event.
    SDL_JoystickID id = -1;
};

// An axis without an engine counterpart gives nullopt, and the caller then drops the event;
// ButtonOf does the same for buttons.
std::optional<GamepadAxis> AxisOf(Uint8 axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return GamepadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return GamepadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX: return GamepadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY: return GamepadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return GamepadAxis::TriggerLeft;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return GamepadAxis::TriggerRight;
        default: return std::nullopt;
    }
}

std::optional<GamepadButton> ButtonOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return GamepadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return GamepadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return GamepadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE: return GamepadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return GamepadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return GamepadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DpadRight;
        default: return std::nullopt;
    }
}

// Keeps pad in step with SDL's device events and passes on input from the open controller alone.
// Mind cdevice.which: in an ADDED event it is a device index, in a REMOVED event an instance id,
// the kind that pad.id holds.
void HandleGameController(PadState& pad, const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            if (pad.controller) return;
            if ((pad.controller = SDL_GameControllerOpen(e.cdevice.which))) {
                pad.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.controller));
                // SDL may return null for the name, and a std::string must not be built from null.
                Debug::Log(std::string("Game controller: ") + (SDL_GameControllerName(pad.controller) ? SDL_GameControllerName(pad.controller) : "unnamed"));
                Input::GamepadConnected(true);
            }
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (e.cdevice.which != pad.id) return;
            SDL_GameControllerClose(pad.controller);
            // Has to be cleared before the search below: the ADDED branch returns at once while a
            // controller is still set.
            pad = {};
            Input::GamepadConnected(false);
            for (int i = 0; i < SDL_NumJoysticks(); ++i) {
                if (!SDL_IsGameController(i)) continue;
                // A made-up ADDED event sends the replacement through the same opening code, so
                // its id, log line and connected state are set as for a freshly plugged one. Only
                // the first recognised controller is tried.
                SDL_Event added{};
                added.type = SDL_CONTROLLERDEVICEADDED;
                added.cdevice.which = i;
                HandleGameController(pad, added);
                break;
            }
            return;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.which != pad.id) return;
            if (auto axis = AxisOf(e.caxis.axis)) {
                // Scales SDL's 16-bit value to about -1 to 1: 16384 becomes roughly 0.5 and a
                // fully pressed trigger, 32767, becomes 1.
                float v = static_cast<float>(e.caxis.value) / 32767.0f;
                // SDL's sticks grow downwards; ours grow away from the player, as the on-screen sticks do.
                if (*axis == GamepadAxis::LeftY || *axis == GamepadAxis::RightY) v = -v;
                Input::GamepadAxisMotion(*axis, v);
            }
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.which != pad.id) return;
            if (auto button = ButtonOf(e.cbutton.button)) {
                if (e.type == SDL_CONTROLLERBUTTONDOWN)
                    Input::GamepadButtonDown(*button);
                else
                    Input::GamepadButtonUp(*button);
            }
            return;
        default: return;
    }
}
}  // namespace

// What PumpEvents has to remember between frames. Mouse and touches share one set of finger ids,
// and id 0 belongs either to mouseFinger or to an entry of fingers, never to both.
struct Application::EventState {
    std::map<SDL_FingerID, int> fingers;  // SDL finger → Input finger id
    bool mouseFinger = false;             // the left button holds finger 0
    // Names of keys reported down and not yet up, kept so that losing focus can release them.
    std::set<std::string> heldKeys;
    PadState pad;
};

Application* Application::Current() { return g_current; }

namespace {
// A static inside a function is built on first use, so the version can be set or read even while
// other files' statics are being initialised.
std::string& VersionString() {
    static std::string version;
    return version;
}
int g_targetFrameRate = 0;
}  // namespace

const std::string& Application::Version() { return VersionString(); }
void Application::SetVersion(std::string version) { VersionString() = std::move(version); }
int Application::targetFrameRate() { return g_targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { g_targetFrameRate = framesPerSecond; }

bool Application::IsWebLink(std::string_view url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    // Refuses blanks, control characters and DEL anywhere. Without the unsigned cast, bytes from
    // 0x80 up would be negative where char is signed and UTF-8 text would be refused too.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

bool Application::OpenURL(const std::string& url) {
    // Checked before the headless branch, so a bad link fails in a headless run just as it does in
    // a window.
    if (!IsWebLink(url)) {
        Debug::LogError("OpenURL: refused \"" + url + "\" (only http and https links are opened)");
        return false;
    }
    if (IsHeadless()) {
        // Nobody would see a browser; the request is logged so runs stay silent and repeatable.
        Debug::Log("OpenURL: " + url + " (not opened in a headless run)");
        return true;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Debug::LogError("OpenURL: the system could not open " + url + " (" + SDL_GetError() + ")");
        return false;
    }
    Debug::Log("OpenURL: " + url);
    return true;
}
// False while no application is current, that is before Start and after Shutdown.
bool Application::IsHeadless() { return g_current && g_current->_options.headless; }

namespace {
// Taken while the program's statics are set up, before main: what a start-up report counts from (the
// system's loading of the program and its libraries comes before it and is not included).
const std::chrono::steady_clock::time_point g_processStart = std::chrono::steady_clock::now();

double MillisecondsSince(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// Formats with one decimal, so 12.34 becomes "12.3".
std::string Ms(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", ms);
    return text;
}
}  // namespace

namespace {
// Blocks of 128 KB and more get pages of their own, handed back when freed. glibc otherwise raises that
// bar to the largest such block freed so far: after the peaks of a long play (the map and teleport
// screens) blocks of those sizes came from the heap, and their freed room stayed resident to the end
// (about 7 MB of the play-through's end). A fixed bar also keeps glibc's trim of the heap's top at its
// default.
void KeepLargeBlocksOutOfTheHeap() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}
}  // namespace

// Only stores its arguments; SDL, the display and the store wait for Start, which Run and Frame
// call themselves.
Application::Application(AppOptions options, AppConfig config)
    : _options(std::move(options)), _config(std::move(config)), _events(std::make_unique<EventState>()) {}

// Does nothing when Run has already shut down or when Start was never called.
Application::~Application() { Shutdown(); }

// [start] --------------------------------------------------------------------------------------------

int Application::Main(int argc, char** argv, const AppConfig& config) {
    // With argc 0 both iterators equal argv and the list is empty; a plain argv + 1 would start
    // past the end.
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "gearkeep";
    AppOptionsResult parsed = ParseAppOptions(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), parsed.error.c_str());
        return kExitUsage;
    }
    // Answered before the data folder is looked for, so --help works where no data can be found.
    if (parsed.options.help) {
        std::fputs(AppOptionsHelp(program).c_str(), stdout);
        std::fputs(config.extraHelp.c_str(), stdout);
        return kExitOk;
    }
    if (parsed.options.verbose) Debug::SetLevel(LogLevel::Debug);
    DataRootResult data = Resources::FindDataRoot(Resources::DefaultDataRootSearch(parsed.options.dataRoot));
    if (!data.ok()) {
        Debug::LogError(program + ": " + data.error);
        return kExitUsage;
    }
    Resources::SetDataRoot(data.root);
    Application app(parsed.options, config);
    // Makes Frame log the time from process start to the first frame, a figure that means
    // something only when the process exists to run this application.
    app._reportStart = true;
    return app.Run();
}

// Runs once. Later calls return _running, so Frame can call it every time, and a start that failed
// keeps answering false instead of being tried again.
bool Application::Start() {
    if (_started) return _running;
    // Set before anything can fail, because Shutdown cleans up only a started application,
    // including one whose start broke off halfway.
    _started = true;
    g_current = this;
    KeepLargeBlocksOutOfTheHeap();

    if (_options.headless && _config.useSdl) {
        // Before any SDL call: the drivers are read when the subsystems start.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // Where start-up goes, for --verbose: each step's milliseconds.
    std::string steps;
    // last is the lambda's own copy, which mutable lets it move on: each call measures the time
    // since the previous call. It therefore has to come right after the work it names, giving a
    // line like "SDL 12.0, engine modules 3.1".
    auto step = [&, last = std::chrono::steady_clock::now()](const char* name) mutable {
        steps += std::string(steps.empty() ? "" : ", ") + name + " " + Ms(MillisecondsSince(last));
        last = std::chrono::steady_clock::now();
    };
    if (_config.useSdl) {
        // A failure here does not stop the run. _sdl stays false, and then PumpEvents returns at
        // once and MeasureRealDelta hands out the fixed frame time.
        if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
            Debug::LogError(std::string("Application: SDL did not start (") + SDL_GetError() + "); no events will be read");
        else
            _sdl = true;
        // Game controllers are optional: without the subsystem the game plays by touch and keys.
        if (_sdl && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            Debug::LogWarning(std::string("Application: no game controller support (") + SDL_GetError() + ")");
    }

    step("SDL");
    InstallEngineModules();
    step("engine modules");
    // Without --data-dir the store opens the user's data folder on first use.
    if (!_options.dataDir.empty()) SettingsStore::Open(_options.dataDir);
    // The atlas cache follows the store's folder, so a run with --data-dir keeps it there rather
    // than in the user's data folder.
    Font::KeepPackedAtlasesIn((_options.dataDir.empty() ? SettingsStore::DefaultDataDir() : _options.dataDir) / "cache");
    if (!_options.language.empty()) Localization::SetLanguage(_options.language);
    step("store");
    // Headless runs must repeat exactly: sounds then play silently on the engine clock instead of on a
    // device whose pace is real time.
    AudioSettings audio;
    audio.silent = _options.headless;
    Audio::Open(audio);
    step("audio");

    if (_config.useDisplay && DisplayFactory) {
        _display = DisplayFactory();
        // A display that could not be created is dropped, so everywhere else a non-null _display
        // means one that is open.
        if (_display && !_display->Create(_options.width, _options.height, _options.headless)) _display.reset();
    }
    if (!_display && _config.useDisplay) Debug::Log("Application: no renderer is linked; running the game logic without a picture");
    SetUpScreenSize();
    step("display");

    // Stays 1 for a headless run without --seed, which makes such runs repeat. In a window the
    // clock is mixed in because random_device may give the same sequence each time on some
    // platforms.
    uint64_t seed = 1;
    if (_options.seed)
        seed = *_options.seed;
    else if (!_options.headless)
        seed = std::random_device{}() ^ static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::InitState(seed);
    // Logged so that a windowed run can be repeated by passing this number to --seed.
    Debug::Log("Random seed " + std::to_string(seed));

    // Guarantees that the fallback below exists; a build's own scene of that name is kept.
    if (!SceneManager::SceneExists(kEmptyScene)) SceneManager::RegisterScene(kEmptyScene, [](Scene&) {});

    std::string scene = _options.scene;
    if (scene.empty()) {
        scene = _config.defaultScene;
        if (scene.empty() || !SceneManager::SceneExists(scene)) {
            if (!scene.empty()) Debug::Log("Application: the first scene \"" + scene + "\" is not in this build; opening \"Empty\"");
            scene = kEmptyScene;
        }
    }
    // Can fail only for a name given with --scene: the default was checked above and the empty
    // scene is registered by now. A mistyped option ends the run, while a missing default merely
    // falls back.
    if (!SceneManager::SceneExists(scene)) {
        Debug::LogError("Application: no scene named \"" + scene + "\"");
        _exitCode = kExitUsage;
        return false;
    }

    // The script is read and parsed before the scene loads, so a bad one ends the run without
    // starting any game code.
    if (!_options.script.empty()) {
        auto text = Resources::ReadFile(_options.script);
        if (!text) {
            Debug::LogError("Application: cannot read the script \"" + _options.script.string() + "\"");
            _exitCode = kExitUsage;
            return false;
        }
        if (!PlayScript(*text, _options.script.filename().string())) {
            _exitCode = kExitUsage;
            return false;
        }
    }

    SceneManager::LoadSceneImmediate(scene);
    step(("scene " + scene).c_str());
    Debug::LogDebug("Application: start-up steps in ms: " + steps);
    // Taken after the scene has loaded; otherwise the first frame's delta would include the
    // loading time.
    _lastCounter = _sdl ? SDL_GetPerformanceCounter() : 0;
    _running = true;
    return true;
}

// The display's view size wins when both sides are positive; without a display, or with an empty
// view, the requested width and height are used. Runs again whenever the window changes size.
void Application::SetUpScreenSize() {
    if (_display) {
        Vector2 view = _display->ViewSize();
        if (view.x > 0 && view.y > 0) {
            Input::SetScreenSize(view);
            return;
        }
    }
    Input::SetScreenSize({static_cast<float>(_options.width), static_cast<float>(_options.height)});
}

bool Application::PlayScript(std::string_view text, std::string_view sourceName) {
    ScriptParseResult parsed = ParseInputScript(text, sourceName);
    if (!parsed.ok()) {
        // Every error is logged, and a script that is already playing stays in place when the new
        // text is bad.
        for (auto& error : parsed.errors) Debug::LogError(error);
        return false;
    }
    auto next = std::make_unique<InputScript>(std::move(parsed.commands), std::string(sourceName));
    // Must come before the assignment below, which destroys the old script.
    if (_script) next->ContinueFrom(*_script);
    _script = std::move(next);
    // Both callbacks hold this. That works because the application owns the script and Shutdown
    // drops it.
    _script->onScreenshot = [this](const std::string& path) {
        if (!_display) {
            Debug::LogError("Screenshot: no renderer is linked, so \"" + path + "\" cannot be written");
            return false;
        }
        // The picture of this frame exists only after the step; write it then.
        _screenshotQueue.push_back(path);
        return true;
    };
    // Only raises the flag: the frame in progress is still stepped and presented, and then Frame
    // returns false.
    _script->onQuit = [this] { _quit = true; };
    return true;
}

bool Application::Screenshot(const std::string& path) {
    if (!_display) {
        Debug::LogError("Screenshot: no renderer is linked, so \"" + path + "\" was not written");
        return false;
    }
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // ec is not looked at. If the folder cannot be made, writing the picture is what fails and
    // decides the result. A bare "shot.png" has no parent and skips this.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!_display->Screenshot(path)) return false;
    Debug::Log("Screenshot written to " + path);
    return true;
}

// [frame] --------------------------------------------------------------------------------------------

float Application::MeasureRealDelta() {
    // Without SDL there is no counter to read, so time advances by the fixed frame time.
    if (!_sdl) return _options.frameTime;
    uint64_t now = SDL_GetPerformanceCounter();
    double seconds = static_cast<double>(now - _lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
    _lastCounter = now;
    // With a counter of 1,000,000 ticks a second, 16,000 ticks give 0.016 s; a stall of two
    // seconds is cut to kMaxRealFrame, so the game never takes one giant step.
    return static_cast<float>(std::clamp(seconds, 0.0, static_cast<double>(kMaxRealFrame)));
}

float Application::NextFrameDelta() { return _options.headless ? _options.frameTime : MeasureRealDelta(); }

// Runs one frame in a fixed order: Input::BeginFrame, then SDL events, queued input and the
// script, then the engine step that sees all of them, then the picture. Returns false when no
// further frame should follow, even if this one ran in full.
bool Application::Frame() {
    // Start leaves _running true after Shutdown, so _shutDown has to be tested too, or a late call
    // would step a torn-down engine.
    if (!Start() || _quit || _shutDown) return false;

    const float dt = NextFrameDelta();
    Input::BeginFrame();
    PumpEvents();
    // Moved out before running, so a feed that queues more input adds to the next frame instead of
    // changing the list being walked. The clear is needed because a moved-from vector has no
    // promised content.
    auto queued = std::move(_queuedInput);
    _queuedInput.clear();
    for (auto& feed : queued) feed();
    if (_script) _script->Tick(dt);

    const auto stepStart = std::chrono::steady_clock::now();
    Engine::Step(dt);
    const auto presentStart = std::chrono::steady_clock::now();
    if (_display) _display->Present();
    _presentMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - presentStart).count();
    ++_framesRun;
    if (_framesRun == 1 && _reportStart) {
        // The rest of where start-up goes, for --verbose (the steps before it are logged by Start).
        Debug::LogDebug("Application: first frame in ms: step " + Ms(std::chrono::duration<double, std::milli>(presentStart - stepStart).count()) +
                        ", present " + Ms(_presentMs));
        Debug::Log("Application: first frame done " + Ms(MillisecondsSince(g_processStart)) + " ms after the process started");
    }

    // Requests made by the script this frame are written now that the step has drawn the picture.
    // A failed write marks the exit code but does not stop the run.
    auto shots = std::move(_screenshotQueue);
    _screenshotQueue.clear();
    for (auto& path : shots)
        if (!Screenshot(path)) _exitCode = kExitFailed;

    if (_script && _script->failed()) _exitCode = kExitFailed;
    // With --frames 1 the count is 1 after the first frame, so exactly one frame is run.
    if (_options.frames > 0 && _framesRun >= _options.frames) _quit = true;
    return !_quit;
}

// A failed script ends any run. A finished one ends only a headless run without --frames; in a
// window the game plays on after it.
bool Application::ScriptEndsRun() const {
    if (!_script) return false;
    if (_script->failed()) return true;
    // Headless with a script and no frame count: the script is the whole run.
    return _options.headless && _options.frames == 0 && _script->finished();
}

int Application::Run() {
    // Start has already set the exit code for what went wrong; Shutdown then releases whatever had
    // been opened.
    if (!Start()) {
        Shutdown();
        return _exitCode;
    }
    const bool paced = !_options.headless;
    // Frame is evaluated first, so the script is judged after its latest tick, and even a script
    // that fails at once gets its frame finished.
    while (Frame() && !ScriptEndsRun()) {
        if (paced && !_display) SDL_Delay(16);  // no vsync to wait for: don't spin a core
    }
    // Has to precede Shutdown, which destroys the display holding the last picture.
    if (!_options.screenshot.empty() && !Screenshot(_options.screenshot.string())) _exitCode = kExitFailed;
    Shutdown();
    return _exitCode;
}

// [events] -------------------------------------------------------------------------------------------

namespace {
// Input gets SDL's key names in lower case, "Space" as "space" and "F11" as "f11". SDL gives an
// empty name for a key it cannot name, and the callers skip those.
std::string KeyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// The engine's order is left, right, middle, unlike SDL's left, middle, right. Extra buttons give
// -1 and are ignored.
int MouseButtonIndex(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}
}  // namespace

// Empties SDL's queue into Input, turning window points into view points and giving touches small
// finger ids. Also reacts to quitting, focus and size changes, which may set _quit or save the
// store on the way.
void Application::PumpEvents() {
    if (!_sdl) return;
    auto toView = [this](float x, float y) -> Vector2 {
        if (_display) return _display->ScreenToView({x, y});
        // Without a display only the origin moves, from top to bottom: in a view 720 high, y = 20
        // becomes 700.
        return {x, Input::screenSize().y - y};
    };
    auto touchToView = [&](const SDL_TouchFingerEvent& t) -> Vector2 {
        // Touch points come normalised to the window.
        int w = 0, h = 0;
        if (SDL_Window* window = SDL_GetWindowFromID(t.windowID)) SDL_GetWindowSize(window, &w, &h);
        if (w > 0 && h > 0) return toView(t.x * static_cast<float>(w), t.y * static_cast<float>(h));
        Vector2 screen = Input::screenSize();
        // Used when the window is unknown: scales straight to the view and flips y, so t.y = 0.25
        // in a view 720 high gives 540.
        return {t.x * screen.x, (1.0f - t.y) * screen.y};
    };
    // Finds the lowest id not in use: with fingers 0 and 2 down the next touch gets 1. Ids are
    // reused once a finger lifts, so code that reads fingers 0 and 1 keeps working.
    auto freeFingerId = [this]() {
        for (int id = 0;; ++id) {
            if (id == 0 && _events->mouseFinger) continue;
            bool used = false;
            for (auto& [sdl, mine] : _events->fingers) used = used || mine == id;
            if (!used) return id;
        }
    };

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                _quit = true;  // the loop ends after this frame; Shutdown checkpoints the store
                break;
            case SDL_APP_TERMINATING:
                // The system may end the process right after this event: checkpoint now.
                EnterBackground();
                _quit = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND: SetFocus(false); break;
            // Saves again although SetFocus(false) already did: that save came before the
            // FocusChanged listeners ran, and this one picks up what they stored.
            case SDL_APP_DIDENTERBACKGROUND: EnterBackground(); break;
            case SDL_APP_DIDENTERFOREGROUND: SetFocus(true); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    // The display refits first, because SetUpScreenSize reads its view size.
                    if (_display) _display->HandleResize();
                    SetUpScreenSize();
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // The key-up events of keys held now go to another window; release them here.
                    for (auto& key : _events->heldKeys) Input::KeyUp(key);
                    _events->heldKeys.clear();
                    SetFocus(false);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    SetFocus(true);
                }
                break;
            case SDL_KEYDOWN: {
                // Auto-repeat is dropped, so a held key reaches Input as one press.
                if (e.key.repeat) break;
                std::string name = KeyName(e.key.keysym.sym);
                if (name.empty()) break;
                // F11 toggles the window mode and is still passed on as an ordinary key.
                if (name == "f11" && _display) _display->ToggleFullscreen();
                _events->heldKeys.insert(name);
                Input::KeyDown(name);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERAXISMOTION:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: HandleGameController(_events->pad, e); break;
            case SDL_KEYUP: {
                std::string name = KeyName(e.key.keysym.sym);
                if (name.empty()) break;
                _events->heldKeys.erase(name);
                Input::KeyUp(name);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as finger events too
                int button = MouseButtonIndex(e.button.button);
                if (button < 0) break;
                Vector2 p = toView(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    Input::MouseButtonDown(button, p);
                    // The left button also acts as finger 0, so touch controls work with a mouse.
                    // When a touch already holds id 0 the press stays a mouse press only.
                    if (button == 0 && !_events->mouseFinger) {
                        bool zeroTaken = false;
                        for (auto& [sdl, mine] : _events->fingers) zeroTaken = zeroTaken || mine == 0;
                        if (!zeroTaken) {
                            _events->mouseFinger = true;
                            Input::FingerDown(0, p);
                        }
                    }
                } else {
                    Input::MouseButtonUp(button, p);
                    // Lifted only if this press was given the finger; otherwise a real touch that
                    // holds id 0 would be ended by the mouse.
                    if (button == 0 && _events->mouseFinger) {
                        _events->mouseFinger = false;
                        Input::FingerUp(0, p);
                    }
                }
                break;
            }
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                Vector2 p = toView(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                Input::MouseMove(p);
                if (_events->mouseFinger) Input::FingerMove(0, p);
                break;
            }
            case SDL_FINGERDOWN: {
                // The id is chosen before the entry is made, because freeFingerId looks through
                // that same map.
                int id = freeFingerId();
                _events->fingers[e.tfinger.fingerId] = id;
                Input::FingerDown(id, touchToView(e.tfinger));
                break;
            }
            case SDL_FINGERMOTION: {
                auto it = _events->fingers.find(e.tfinger.fingerId);
                // Movement of a finger whose press was not seen is ignored, and so is its release
                // below.
                if (it != _events->fingers.end()) Input::FingerMove(it->second, touchToView(e.tfinger));
                break;
            }
            case SDL_FINGERUP: {
                auto it = _events->fingers.find(e.tfinger.fingerId);
                if (it == _events->fingers.end()) break;
                Input::FingerUp(it->second, touchToView(e.tfinger));
                // Erased last, since the iterator supplies the id; from here on the id is free for
                // the next touch.
                _events->fingers.erase(it);
                break;
            }
            default: break;
        }
    }
}

// [end] ----------------------------------------------------------------------------------------------

void Application::EnterBackground() { SettingsStore::Save(); }

// One event for the whole process, made on first use, so listeners can subscribe before any
// application exists.
MulticastEvent<bool>& Application::FocusChanged() {
    static MulticastEvent<bool> event;
    return event;
}

void Application::SetFocus(bool focused) {
    // SDL may report the same change twice, as a window event and as an app event; listeners hear
    // of it once.
    if (focused == _focused) return;
    _focused = focused;
    // Saved before the listeners run, so the settings reach the store even if a listener takes
    // long.
    if (!focused) EnterBackground();
    FocusChanged().Invoke(focused);
}

void Application::Shutdown() {
    // Runs at most once, whether called by Run, by the destructor or by both, and not at all for
    // an application that never started.
    if (_shutDown || !_started) return;
    _shutDown = true;
    // The scene goes first: its components may still talk to the display or the store as they die.
    Engine::Reset();
    Audio::Close();
    // After Engine::Reset, so settings written by dying components are still saved.
    SettingsStore::Close();  // checkpoints first
    Font::KeepPackedAtlasesIn({});  // the folder may go with this run (a test's)
    if (_display) {
        // The display and the controller below are released while SDL is still up; SDL_Quit would
        // pull the subsystems from under them.
        _display->Destroy();
        _display.reset();
    }
    _script.reset();
    if (_events->pad.controller) {
        SDL_GameControllerClose(_events->pad.controller);
        _events->pad = {};
        Input::GamepadConnected(false);
    }
    if (_sdl) {
        SDL_Quit();
        _sdl = false;
    }
    // Another application may have become current since; its entry must not be cleared.
    if (g_current == this) g_current = nullptr;
}
