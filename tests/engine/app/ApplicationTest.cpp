// The application run as a whole (exit codes, frame counts, the store's folder and checkpoint, the
// display hook) and the in-process harness with its determinism hash.
#include "engine/app/Application.h"
#include "engine/app/TestHarness.h"

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UI.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Wanders on random steps, follows finger 0 while it is down, hops on space, and now and then leaves
// a marker object behind: enough for a run's outcome to depend on the seed, the input and the frame
// each happened on.
struct Wanderer : Component {
    const char* TypeName() const override { return "Wanderer"; }
    int markers = 0;
    void Update() override {
        Vector3 p = transform()->position();
        // The draws come in a fixed order from one random stream shared by all wanderers: x, z,
        // then the marker roll. Adding, removing or reordering a draw changes every later step and
        // with it the pinned hash. Each draw moves the object at most 2 units a second.
        p.x += Random::Range(-1.0f, 1.0f) * 2 * Time::deltaTime();
        p.z += Random::Range(-1.0f, 1.0f) * 2 * Time::deltaTime();
        // The pull depends on where the finger is across the screen: 0.5 units a second to the
        // right at the right edge, none in the middle, 0.5 to the left at the left edge. Fingers
        // from kTapFinger upwards count as well, so scripted taps also leave their mark.
        for (const Touch& t : Input::touches())
            if (t.fingerId == 0 || t.fingerId >= InputScript::kTapFinger) p.x += (t.position.x / Input::screenSize().x - 0.5f) * Time::deltaTime();
        if (Input::GetKeyDown("space")) p.y += 1;
        transform()->SetPosition(p);
        if (Random::Range(0, 40) == 0) {
            GameObject* marker = GameObject::Create(gameObject()->name + " marker " + std::to_string(markers++));
            marker->transform()->SetPosition(p);
            // The counter has already gone up, so markers 2, 5, 8 and so on are switched off. The
            // final state thus holds both active and inactive objects.
            if (markers % 3 == 0) marker->SetActive(false);
        }
    }
};

void RegisterWanderScene() {
    SceneManager::RegisterScene("Wander", [](Scene&) {
        // Three wanderers start at x 0, 1 and 2 under different names, so each can be told apart
        // in the state text.
        for (int i = 0; i < 3; ++i) {
            GameObject* go = GameObject::Create("wanderer " + std::to_string(i));
            go->transform()->SetPosition({static_cast<float>(i), 0, 0});
            go->AddComponent<Wanderer>();
        }
    });
}

const char* kWalk =
    "wait 10 frames\n"
    "finger 0 down 1200 300\n"
    "wait 0.5 seconds\n"
    "finger 0 move 100 300\n"
    "press space\n"
    "wait 20 frames\n"
    "finger 0 up\n"
    "tap 900 100\n"
    "wait 1 seconds\n";

// The text is kept beside the hash so that a failing comparison can show which objects differ.
struct RunResult {
    uint64_t hash;
    std::string text;
};

// Builds a new harness for each run, so two calls share no objects, settings or random state. The
// hash and text are taken before the harness goes out of scope.
RunResult PlayWander(uint64_t seed, const char* script) {
    TestHarness::Options options;
    options.seed = seed;
    options.scene = "Wander";
    TestHarness h(options);
    EXPECT_TRUE(h.started());
    EXPECT_TRUE(h.RunScript(script));
    return {h.StateHash(), h.StateText()};
}

// A display that draws nothing but records what the application asks of it.
struct FakeDisplay : AppDisplay {
    struct Record {
        int presents = 0;
        std::vector<std::pair<std::string, int>> screenshots;  // path, presents before it
        bool created = false, destroyed = false;
    };
    // Points at a record owned by the test. The application owns the display and may destroy it
    // first, so what happened has to be kept outside it.
    Record* record;
    explicit FakeDisplay(Record* r) : record(r) {}
    bool Create(int, int, bool headless) override {
        // Stores the headless argument, so "created" becomes true only if the display was asked
        // for in headless mode.
        record->created = headless;
        return true;
    }
    void Destroy() override { record->destroyed = true; }
    void Present() override { ++record->presents; }
    bool Screenshot(const std::string& path) override {
        record->screenshots.emplace_back(path, record->presents);
        // A path containing "fail" stands for a screenshot that could not be written, which lets a
        // test choose the outcome by file name.
        return path.find("fail") == std::string::npos;
    }
    Vector2 ViewSize() const override { return {640, 360}; }
    // Turns the vertical axis round for a view 360 high: y 0 becomes 360 and y 360 becomes 0.
    Vector2 ScreenToView(Vector2 p) const override { return {p.x, 360 - p.y}; }
};

// Gives each test a temporary folder and the Wander scene, and puts the shared display factory
// back afterwards, so a test may replace the factory without affecting the next one.
class ApplicationTest : public ::testing::Test {
protected:
    AppDisplayFactory savedFactory;
    fs::path dir;
    void SetUp() override {
        Engine::Reset();
        savedFactory = Application::DisplayFactory;
        RegisterWanderScene();
        // A writable array is needed here, because mkdtemp replaces the X characters in place with
        // the name it picked.
        char pattern[] = "/tmp/gearkeep-app-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        Application::DisplayFactory = savedFactory;
        Engine::Reset();
        fs::remove_all(dir);
    }
    // The fixed seed is what the "Random seed 7" log check expects. The data folder lies inside
    // the temporary one, so TearDown removes it with the rest.
    AppOptions Headless() {
        AppOptions o;
        o.headless = true;
        o.seed = 7;
        o.dataDir = dir / "data";
        return o;
    }
    static AppConfig NoSdl() {
        AppConfig c;
        c.useSdl = false;
        c.useDisplay = false;
        return c;
    }
    // The temporary stream closes at the end of its statement, so the text is in the file before
    // the path is handed to the application.
    fs::path WriteFile(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        std::ofstream(p) << text;
        return p;
    }
};

}  // namespace

TEST_F(ApplicationTest, ExitCodesAndWhenARunEnds) {
    struct Case {
        const char* what;
        std::function<void(AppOptions&)> setup;
        int exitCode;
        int64_t frames;  // -1: not checked
        const char* logFragment;
    };
    // A command runs in the frame after the wait before it: "quit" after 4 frames runs in frame 5,
    // and the failing "finger 1 up" after 2 frames runs in frame 3. A script that ends with a wait
    // adds no frame, hence 9 for "wait 9 frames". Problems found before the loop starts give the
    // usage exit code and 0 frames.
    const std::vector<Case> cases = {
        {"--frames", [](AppOptions& o) { o.frames = 25; }, Application::kExitOk, 25, "Random seed 7"},
        {"script ends the run", [&](AppOptions& o) { o.script = WriteFile("s.txt", "wait 9 frames\n"); }, Application::kExitOk, 9, nullptr},
        {"quit command", [&](AppOptions& o) { o.frames = 100; o.script = WriteFile("q.txt", "wait 4 frames\nquit\n"); },
         Application::kExitOk, 5, nullptr},
        {"frames cut a long script", [&](AppOptions& o) { o.frames = 3; o.script = WriteFile("l.txt", "wait 50 frames\n"); },
         Application::kExitOk, 3, nullptr},
        {"failing command", [&](AppOptions& o) { o.script = WriteFile("f.txt", "wait 2 frames\nfinger 1 up\nwait 9 frames\n"); },
         Application::kExitFailed, 3, "f.txt:2: finger 1 is not down"},
        {"script does not parse", [&](AppOptions& o) { o.script = WriteFile("b.txt", "wait\n"); }, Application::kExitUsage, 0, "b.txt:1:"},
        {"script missing", [&](AppOptions& o) { o.script = dir / "none.txt"; }, Application::kExitUsage, 0, "cannot read the script"},
        {"unknown scene", [](AppOptions& o) { o.scene = "Atlantis"; }, Application::kExitUsage, 0, "no scene named \"Atlantis\""},
        {"screenshot without a renderer", [&](AppOptions& o) { o.frames = 2; o.screenshot = dir / "x.png"; }, Application::kExitFailed, 2,
         "no renderer is linked"},
        {"script screenshot without a renderer", [&](AppOptions& o) { o.script = WriteFile("p.txt", "wait 1 frames\nscreenshot a.png\nwait 5 frames\n"); },
         Application::kExitFailed, 2, "p.txt:2: the screenshot \"a.png\" could not be taken"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        AppOptions o = Headless();
        o.scene = "Wander";
        // Runs after the scene is set to Wander, so the unknown scene case can put its own name in
        // place of it.
        c.setup(o);
        Application app(o, NoSdl());
        EXPECT_EQ(app.Run(), c.exitCode) << c.what;
        EXPECT_FALSE(app.Frame()) << c.what;  // over, whichever way it ended
        if (c.frames >= 0) {
            EXPECT_EQ(app.framesRun(), c.frames) << c.what;
        }
        if (c.logFragment) {
            EXPECT_TRUE(log.Contains(c.logFragment)) << c.what;
        }
    }
}

TEST_F(ApplicationTest, MissingDefaultSceneFallsBackToEmpty) {
    LogCapture log;
    AppOptions o = Headless();
    o.frames = 1;
    AppConfig config = NoSdl();
    // Used because the options name no scene. A missing default only falls back to the empty scene
    // with a log line, whereas a missing scene named in the options ends the run with the usage
    // exit code.
    config.defaultScene = "NoSuchMenuScene";
    Application app(o, config);
    ASSERT_TRUE(app.Start());
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), Application::kEmptyScene);
    EXPECT_TRUE(log.Contains("\"NoSuchMenuScene\" is not in this build"));
}

TEST_F(ApplicationTest, RunsWithSdlEventsHeadless) {
    AppOptions o = Headless();
    o.scene = "Wander";
    o.frames = 5;
    AppConfig config;
    // Only the display is turned off; useSdl keeps the default of AppConfig, unlike in the tests
    // that use NoSdl.
    config.useDisplay = false;
    Application app(o, config);
    EXPECT_EQ(app.Run(), Application::kExitOk);
    EXPECT_EQ(app.framesRun(), 5);
}

TEST_F(ApplicationTest, StoreLivesInTheDataDirAndIsCheckpointed) {
    AppOptions o = Headless();
    o.scene = "Wander";
    Application app(o, NoSdl());
    ASSERT_TRUE(app.Start());
    EXPECT_EQ(SettingsStore::FilePath().parent_path(), dir / "data");
    // The store is open only once Start has succeeded. The write goes to SQLite's write-ahead log
    // first, which is why that file must exist and hold data before the checkpoint.
    ASSERT_TRUE(SettingsStore::SetInt("Coins", 150));
    app.Frame();
    const fs::path wal = dir / "data" / "settings.db-wal";
    ASSERT_TRUE(fs::exists(wal));
    EXPECT_GT(fs::file_size(wal), 0u);
    app.EnterBackground();
    EXPECT_EQ(fs::file_size(wal), 0u);  // folded into the main file

    // A second write after the checkpoint, so that Shutdown has something to fold in itself. The
    // log may then be gone or empty; both mean nothing is left outside the main file.
    ASSERT_TRUE(SettingsStore::SetInt("Coins", 175));
    app.Shutdown();
    EXPECT_FALSE(SettingsStore::IsOpen());
    EXPECT_FALSE(fs::exists(wal) && fs::file_size(wal) > 0);
    // Reopening the store shows that the value survived the shutdown: 175 from the second write,
    // not 150 from the first.
    ASSERT_TRUE(SettingsStore::Open(dir / "data"));
    EXPECT_EQ(SettingsStore::GetInt("Coins", 0), 175);
    SettingsStore::Close();
}

TEST_F(ApplicationTest, ScreenshotsAreTakenAfterTheirFrameIsDrawn) {
    FakeDisplay::Record record;
    // The factory and the displays it makes refer to the local record, which is declared first and
    // therefore outlives the application.
    Application::DisplayFactory = [&] { return std::make_unique<FakeDisplay>(&record); };
    AppOptions o = Headless();
    o.scene = "Wander";
    o.screenshot = "end.png";
    o.script = WriteFile("shots.txt", "wait 3 frames\nscreenshot mid.png\nwait 2 frames\n");
    AppConfig config = NoSdl();
    config.useDisplay = true;
    Application app(o, config);
    ASSERT_TRUE(app.Start());
    EXPECT_EQ(Input::screenSize(), Vector2(640, 360));  // the view's size, not the window option
    // Start has already been called; Run carries on from there to the end of the script.
    EXPECT_EQ(app.Run(), Application::kExitOk);
    EXPECT_TRUE(record.created);
    EXPECT_TRUE(record.destroyed);
    // The waits of 3 and 2 frames make 5 in all. The screenshot command shares frame 4 with the
    // start of the second wait and adds no frame of its own.
    EXPECT_EQ(record.presents, 5);
    // Frame 4 ran the command; its picture is written once frame 4 is presented.
    using P = std::pair<std::string, int>;
    EXPECT_THAT(record.screenshots, ::testing::ElementsAre(P{"mid.png", 4}, P{"end.png", 5}));

    // The harness below gets its display from the same factory, so the record is cleared first.
    // Its screenshot path contains "fail", and that failure has to come back as a false result
    // from RunScript.
    record = {};
    LogCapture log;
    TestHarness::Options ho;
    ho.display = true;
    TestHarness h(ho);
    EXPECT_FALSE(h.RunScript("screenshot fail.png\n"));
}

TEST_F(ApplicationTest, RealDisplayWritesAPng) {
    TestHarness::Options ho;
    ho.display = true;
    ho.width = 320;
    ho.height = 180;
    TestHarness h(ho);
    ASSERT_NE(h.app().display(), nullptr) << "the offscreen display did not open";
    // The "shots" folder does not exist yet, so taking the screenshot also has to create the
    // folder.
    fs::path shot = dir / "shots" / "frame.png";
    ASSERT_TRUE(h.RunScript("wait 2 frames\nscreenshot " + shot.string() + "\n"));
    ASSERT_TRUE(fs::exists(shot));
    std::ifstream in(shot, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    // A PNG file starts with a non-text byte followed by the letters PNG, so the comparison skips
    // the first byte.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

// ----------------------------------------------------------------------------------------- harness

TEST_F(ApplicationTest, HarnessStartsFreshEachTime) {
    fs::path first;
    {
        // The inner block ends this harness before the next one starts. Its data folder must be
        // deleted with it, and its saved "player-data" must not show up in the second.
        TestHarness h;
        ASSERT_TRUE(h.started());
        first = h.dataDir();
        EXPECT_TRUE(fs::is_directory(first));
        EXPECT_EQ(SettingsStore::FilePath().parent_path(), first);
        SettingsStore::SetString("player-data", "{}");
        EXPECT_EQ(SceneManager::GetActiveScene()->name(), Application::kEmptyScene);
        ASSERT_TRUE(h.LoadScene("Wander"));
        // Half a second at 60 frames a second is 30 frames; loading the scene has added none to
        // the count.
        h.StepSeconds(0.5f);
        EXPECT_EQ(Time::frameCount(), 30);
    }
    EXPECT_FALSE(fs::exists(first));
    TestHarness h;
    EXPECT_NE(h.dataDir(), first);
    EXPECT_EQ(SettingsStore::GetString("player-data", "none"), "none");
    EXPECT_EQ(Time::frameCount(), 0);
}

TEST_F(ApplicationTest, HarnessInputLandsInTheNextFrame) {
    TestHarness h;
    // Notes the frame number with each event it sees, so the test can check the frame an input
    // arrived in as well as its kind.
    struct Probe : Component {
        std::vector<std::string> seen;
        void Update() override {
            for (const Touch& t : Input::touches())
                seen.push_back(std::to_string(Time::frameCount()) + (t.phase == TouchPhase::Began ? " began" : t.phase == TouchPhase::Ended ? " ended" : " held"));
            if (Input::GetKeyDown("escape")) seen.push_back(std::to_string(Time::frameCount()) + " escape");
            if (Input::GetMouseButtonDown(1)) seen.push_back(std::to_string(Time::frameCount()) + " right button");
        }
    };
    auto* probe = GameObject::Create("probe")->AddComponent<Probe>();
    // Input given between frames shows up in the next one. The finger and the mouse button go down
    // before frame 1 and are seen there. The finger is held in frame 2, and its lift is seen as
    // Ended in frame 3. PressKey steps by itself, which is why "escape" appears in frame 4 without
    // a StepFrame.
    h.FingerDown(2, {5, 5});
    h.MouseDown(1, {5, 5});
    h.StepFrame();
    h.StepFrame();
    h.FingerUp(2, {5, 5});
    h.StepFrame();
    h.PressKey("escape");
    EXPECT_THAT(probe->seen, ::testing::ElementsAre("1 began", "1 right button", "2 held", "3 ended", "4 escape"));
}

TEST_F(ApplicationTest, HarnessHoldsJoysticksAcrossCallsAndTapsButtons) {
    TestHarness h;
    GameObject* canvas = GameObject::Create("Controls");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    // Makes a 200 by 200 control under the canvas, with an Image for pointers to hit. The three
    // positions used below are far enough apart that the controls do not overlap: the two at x 500
    // have centres 400 apart in height.
    auto rect = [&](const char* name, Vector2 at) {
        GameObject* go = GameObject::Create(name, canvas->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchoredPosition = at;
        rt->sizeDelta = {200, 200};
        go->AddComponent<Image>();
        return go;
    };
    auto* joystick = rect("Move Joystick", {-500, -200})->AddComponent<Joystick>();
    auto* shot = rect("ShotJoystick", {500, -200})->AddComponent<Joystick>();
    int clicks = 0;
    rect("MapButton", {500, 200})->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });

    // The direction (0.6, -0.8) has length 1, so limiting it to the unit circle leaves it as it is
    // and both axes can be checked directly.
    ASSERT_TRUE(h.HoldJoystick("Move Joystick", {0.6f, -0.8f}));
    const int64_t held = Time::frameCount();
    h.StepSeconds(0.5f);
    EXPECT_EQ(Time::frameCount(), held + 30);  // a finished script does not end a harness run
    EXPECT_TRUE(joystick->isHeld());
    EXPECT_NEAR(joystick->Horizontal(), 0.6f, 1e-3f);
    EXPECT_NEAR(joystick->Vertical(), -0.8f, 1e-3f);
    // A second joystick and a tap at the same time use fingers of their own.
    ASSERT_TRUE(h.HoldJoystick("ShotJoystick", {-1, 0}));
    // The whole tap, down and up, is over when this returns, so the click can be counted at once.
    // The joystick held since before must not have moved.
    ASSERT_TRUE(h.TapObject("MapButton"));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(joystick->isHeld());
    EXPECT_NEAR(joystick->Horizontal(), 0.6f, 1e-3f);
    EXPECT_NEAR(shot->Horizontal(), -1.0f, 1e-3f);
    ASSERT_TRUE(h.ReleaseJoystick("ShotJoystick"));
    ASSERT_TRUE(h.ReleaseJoystick("Move Joystick"));
    // One more frame passes before the joystick is read, after which it must be free and back at
    // its centre.
    h.StepFrame();
    EXPECT_FALSE(joystick->isHeld());
    EXPECT_EQ(joystick->Direction(), Vector2(0, 0));
    EXPECT_FALSE(h.ReleaseJoystick("Move Joystick"));  // not held any more
    EXPECT_TRUE(h.log().ContainsError("joystick \"Move Joystick\" is not held"));
}

// Compares the text as well as the hash, so a mismatch shows the objects involved. The search for
// a marker makes sure the run created something and did not agree merely because nothing happened.
TEST_F(ApplicationTest, SameSeedAndScriptGiveTheSameState) {
    RunResult a = PlayWander(42, kWalk);
    RunResult b = PlayWander(42, kWalk);
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_EQ(a.text, b.text);
    EXPECT_THAT(a.text, ::testing::HasSubstr("marker"));  // the run made objects as it went

    // The seed and the input both change the outcome, so the hash is not blind to them.
    EXPECT_NE(PlayWander(43, kWalk).hash, a.hash);
    // The same commands one frame later. The same input in a different frame must lead to a
    // different state.
    std::string late = std::string("wait 1 frames\n") + kWalk;
    EXPECT_NE(PlayWander(42, late.c_str()).hash, a.hash);
}

TEST_F(ApplicationTest, StateHashSeesActivityPositionAndComponents) {
    TestHarness h;
    GameObject* go = GameObject::Create("thing");
    uint64_t base = h.StateHash();
    // Positions enter the state in thousandths, rounded: 0.0004 gives 0 and leaves the hash alone,
    // while 0.002 gives 2, the first number after "pos=" in the text below.
    go->transform()->SetPosition({0.0004f, 0, 0});
    EXPECT_EQ(h.StateHash(), base);  // below the rounding
    go->transform()->SetPosition({0.002f, 0, 0});
    uint64_t moved = h.StateHash();
    EXPECT_NE(moved, base);
    go->SetActive(false);
    uint64_t inactive = h.StateHash();
    EXPECT_NE(inactive, moved);
    // The component is disabled and no frame is stepped, so it moves nothing; its presence alone
    // has to change the hash.
    go->AddComponent<Wanderer>()->SetEnabled(false);
    EXPECT_NE(h.StateHash(), inactive);
    EXPECT_THAT(h.StateText(), ::testing::HasSubstr("thing tag=Untagged layer=0 active=00 pos=2,0,0"));
}

// The same run in every build type (debug, optimised, sanitised) ends in this state. A change of the
// random stream, the frame loop, the script timing or the hash's text shows up here first.
TEST_F(ApplicationTest, PinnedStateHashOfAScriptedRun) {
    RunResult r = PlayWander(42, kWalk);
    // The value belongs to seed 42, the kWalk script and the three wanderers together. Changing
    // what Wanderer does, the scene or the script changes it too, and the printed text then shows
    // the new state.
    EXPECT_EQ(r.hash, 2077192017972251166ull) << r.text;
}

// The executable's own path through Main: its data found or one error line and exit status 2, and
// debug lines on stderr only with --verbose.
TEST_F(ApplicationTest, MainNeedsItsDataAndShowsDebugLinesOnlyWhenVerbose) {
    SceneManager::RegisterScene("Chatty", [](Scene&) { Debug::LogDebug("chatty debug line"); });
    Application::DisplayFactory = nullptr;
    // Main changes the data root and the log level for the whole process, so both are saved here
    // and put back at the end of the test.
    const fs::path savedRoot = Resources::DataRoot();
    const LogLevel savedLevel = Debug::level();
    auto main = [&](std::vector<std::string> args) {
        // The common arguments go in front, so the extra ones of each call come last. The argv
        // pointers are collected only after this insertion, because it moves the strings; args is
        // not changed again while Main uses them.
        args.insert(args.begin(), {"gearkeep", "--headless", "--frames", "1", "--scene", "Chatty", "--data-dir", (dir / "data").string()});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        return Application::Main(static_cast<int>(argv.size()), argv.data(), NoSdl());
    };

    fs::create_directories(dir / "empty");
    {
        LogCapture log;
        EXPECT_EQ(main({"--data-root", (dir / "empty").string()}), Application::kExitUsage);
        // Exactly one line may be logged. This has to be an ASSERT, since the checks after it read
        // that line.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.Lines()[0].text.find("no game data in \"" + (dir / "empty").string() + "\""), std::string::npos) << log.Lines()[0].text;
    }

    // Echoing sends log lines to stderr, where the capture below picks them up.
    Debug::SetEcho(true);
    for (bool verbose : {false, true}) {
        testing::internal::CaptureStderr();
        int code = verbose ? main({"--verbose"}) : main({});
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, Application::kExitOk) << err;
        EXPECT_NE(err.find("Random seed"), std::string::npos) << err;
        // One check for both runs: the debug line must be present with --verbose and absent
        // without it.
        EXPECT_EQ(err.find("chatty debug line") != std::string::npos, verbose) << err;
        // With no --data-root given, the root must be the one the default search finds, not the
        // empty folder of the earlier call.
        EXPECT_EQ(Resources::DataRoot(), Resources::FindDataRoot(Resources::DefaultDataRootSearch()).root);
    }
    Debug::SetEcho(false);
    Debug::SetLevel(savedLevel);
    Resources::SetDataRoot(savedRoot);
}
