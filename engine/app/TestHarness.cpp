/*
 * Wraps one Application so that a test can drive it frame by frame and compare the resulting
 * scene. The constructor clears the static engine, input and event state, makes a data folder and
 * starts the application; the destructor takes this down in a fixed order. Input calls only queue
 * closures, which wait for a later StepFrame to run Application::Frame. The joystick and
 * tap-object helpers build one-line scripts and go through RunScript, which steps frames until the
 * script ends. StateText walks the live scene objects into text, and StateHash condenses that
 * text.
 */
#include "engine/app/TestHarness.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {
std::filesystem::path MakeTempDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gearkeep-test-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so it needs the writable buffer of pattern.
    // The result points into that buffer and is turned into a path before pattern goes away.
    if (char* made = mkdtemp(pattern.data())) return made;
    // mkdtemp fails only when /tmp is unusable; a named folder beside it is the best left to do.
    auto fallback = std::filesystem::temp_directory_path() / ("gearkeep-test-" + std::to_string(std::rand()));
    std::error_code ec;
    std::filesystem::create_directories(fallback, ec);
    return fallback;
}

long long Rounded(float v) {
    long long r = std::llround(static_cast<double>(v) * 1000.0);
    return r == 0 ? 0 : r;  // -0.0004 and 0.0004 both read as 0
}
}  // namespace

TestHarness::TestHarness() : TestHarness(Options{}) {}

TestHarness::TestHarness(Options options) : _options(std::move(options)) {
    Engine::Reset();
    Input::Reset();
    EventSystem::Reset();
    _dataDir = MakeTempDataDir();
    // Made before the application so that the lines logged during Start are captured too.
    _log = std::make_unique<LogCapture>();

    AppOptions app;
    app.headless = true;
    app.dataDir = _dataDir;
    app.seed = _options.seed;
    app.frameTime = _options.frameTime;
    app.width = _options.width;
    app.height = _options.height;
    app.language = _options.language;
    app.scene = _options.scene.empty() ? Application::kEmptyScene : _options.scene;
    AppConfig config;
    config.useSdl = false;
    config.useDisplay = _options.display;
    _app = std::make_unique<Application>(app, config);
    // A failed start is only recorded; _app exists either way, so app() can still be dereferenced.
    _started = _app->Start();
}

TestHarness::~TestHarness() {
    _app.reset();  // shuts down: flushes and closes the store, resets the engine
    Input::Reset();
    EventSystem::Reset();
    // Released after the application, so the capture is still there while it shuts down.
    _log.reset();
    std::error_code ec;
    // The error_code overload reports a failure without throwing, which matters inside a
    // destructor.
    std::filesystem::remove_all(_dataDir, ec);
}

bool TestHarness::LoadScene(const std::string& name) { return SceneManager::LoadSceneImmediate(name); }

void TestHarness::StepFrame() { _app->Frame(); }

void TestHarness::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) StepFrame();
}

void TestHarness::StepSeconds(float seconds) {
    // A part of a frame counts as a whole one: 0.02 s at 1/60 s is 1.2 frames, so 2 are stepped.
    // The small subtraction absorbs float error, so that 1.5 s gives 90 frames even if the
    // quotient lands just above 90.
    int frames = static_cast<int>(std::ceil(seconds / _options.frameTime - 1e-4));
    StepFrames(frames);
}

// Captures by value because the closure runs after this call has returned.
void TestHarness::FingerDown(int finger, Vector2 p) { _app->QueueInput([=] { Input::FingerDown(finger, p); }); }
void TestHarness::FingerMove(int finger, Vector2 p) { _app->QueueInput([=] { Input::FingerMove(finger, p); }); }
void TestHarness::FingerUp(int finger, Vector2 p) { _app->QueueInput([=] { Input::FingerUp(finger, p); }); }

void TestHarness::Tap(Vector2 p, int finger) {
    FingerDown(finger, p);
    StepFrame();
    FingerUp(finger, p);
    StepFrame();
}

void TestHarness::KeyDown(const std::string& key) { _app->QueueInput([=] { Input::KeyDown(key); }); }
void TestHarness::KeyUp(const std::string& key) { _app->QueueInput([=] { Input::KeyUp(key); }); }

void TestHarness::PressKey(const std::string& key) {
    KeyDown(key);
    StepFrame();
    KeyUp(key);
    StepFrame();
}

void TestHarness::MouseDown(int button, Vector2 p) { _app->QueueInput([=] { Input::MouseButtonDown(button, p); }); }
void TestHarness::MouseUp(int button, Vector2 p) { _app->QueueInput([=] { Input::MouseButtonUp(button, p); }); }

bool TestHarness::RunScript(std::string_view text, int maxFrames) {
    if (!_app->PlayScript(text, "test script")) return false;
    InputScript* script = _app->script();
    // The end is tested before each step, so a script that is already finished costs no frame.
    for (int i = 0; i < maxFrames && !script->finished(); ++i) StepFrame();
    if (!script->finished()) {
        Debug::LogError("TestHarness: the script did not end within " + std::to_string(maxFrames) + " frames");
        return false;
    }
    // A screenshot the script asked for is written after its frame; its failure shows in the exit code.
    return !script->failed() && _app->exitCode() == Application::kExitOk;
}

namespace {
std::string Quoted(const std::string& name) { return "\"" + name + "\""; }
}  // namespace

bool TestHarness::HoldJoystick(const std::string& name, Vector2 direction) {
    return RunScript("joystick " + Quoted(name) + " hold " + std::to_string(direction.x) + " " + std::to_string(direction.y) + "\n");
}

bool TestHarness::ReleaseJoystick(const std::string& name) { return RunScript("joystick " + Quoted(name) + " release\n"); }

bool TestHarness::TapObject(const std::string& name) { return RunScript("tap " + Quoted(name) + "\n"); }

std::string TestHarness::StateText() const {
    std::ostringstream out;
    out << "scene " << SceneManager::GetActiveScene()->name() << '\n';
    ForEachSceneObject([&](GameObject& go) {
        if (go.IsDestroyPending()) return;
        Transform* t = go.transform();
        Vector3 p = t->position();
        Quaternion q = t->rotation();
        Vector3 s = t->lossyScale();
        // The two active digits are the object's own flag and the effective one: "10" is an object
        // switched on under an inactive parent.
        out << go.name << " tag=" << go.tag << " layer=" << go.layer << " active=" << go.activeSelf() << go.activeInHierarchy()
            << " pos=" << Rounded(p.x) << ',' << Rounded(p.y) << ',' << Rounded(p.z);
        // q and -q are the same rotation; write the one with a non-negative w.
        float sign = q.w < 0 ? -1.0f : 1.0f;
        out << " rot=" << Rounded(q.w * sign) << ',' << Rounded(q.x * sign) << ',' << Rounded(q.y * sign) << ','
            << Rounded(q.z * sign) << " scale=" << Rounded(s.x) << ',' << Rounded(s.y) << ',' << Rounded(s.z);
        if (Transform* parent = t->parent()) out << " parent=" << parent->gameObject()->name;
        for (auto& c : go.components()) {
            // The transform is skipped because its values are already in the line.
            if (c.get() == t || c->IsDestroyPending()) continue;
            out << ' ' << c->TypeName() << (c->enabled() ? "+" : "-");
        }
        out << '\n';
    });
    return out.str();
}

uint64_t TestHarness::StateHash() const {
    // FNV-1a: stable across runs and builds, unlike std::hash.
    uint64_t hash = 1469598103934665603ull;
    // Reading bytes as unsigned keeps those above 127 from being sign-extended before the XOR.
    for (unsigned char ch : StateText()) {
        hash ^= ch;
        hash *= 1099511628211ull;
    }
    return hash;
}
