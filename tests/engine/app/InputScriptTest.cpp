/*
 * Turns script text into commands and plays them against the engine, checking on which frame each
 * touch and key edge lands. The parsing tests look at the commands and error texts alone. The
 * playing tests hand the parsed commands to an InputScript, tick it once a frame ahead of the
 * engine step, and compare what a probe component recorded with the expected lines. Engine, Input,
 * EventSystem and the script's locator are shared by the whole process, so the fixture resets them
 * around each test. An extra command registered at start-up shows how a multi-frame action joins
 * in.
 */
#include "engine/app/InputScript.h"

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UI.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using K = ScriptCommand::Kind;

// ------------------------------------------------------------------------------------------ parsing

TEST(InputScriptParse, GoodLines) {
    // A line, the kind it must parse to, and a look at the fields that matter for it. check may be
    // null, as for "quit", which carries nothing else.
    struct Case {
        const char* line;
        K kind;
        std::function<void(const ScriptCommand&)> check;
    };
    const std::vector<Case> cases = {
        {"wait 3 frames", K::WaitFrames, [](auto& c) { EXPECT_EQ(c.count, 3); }},
        {"WAIT 1 Frame", K::WaitFrames, [](auto& c) { EXPECT_EQ(c.count, 1); }},
        {"wait 0.25 seconds", K::WaitSeconds, [](auto& c) { EXPECT_DOUBLE_EQ(c.seconds, 0.25); }},
        {"wait 2 s", K::WaitSeconds, [](auto& c) { EXPECT_DOUBLE_EQ(c.seconds, 2); }},
        {"finger 2 down 100 50.5", K::FingerDown,
         [](auto& c) {
             EXPECT_EQ(c.finger, 2);
             EXPECT_TRUE(c.hasPoint);
             EXPECT_EQ(c.point, Vector2(100, 50.5f));
         }},
        {"finger 0 move on \"Play Button\"", K::FingerMove, [](auto& c) { EXPECT_EQ(c.object, "Play Button"); }},
        {"finger 9 up", K::FingerUp,
         [](auto& c) {
             EXPECT_FALSE(c.hasPoint);
             EXPECT_TRUE(c.object.empty());
         }},
        {"finger 1 up 0 0", K::FingerUp, [](auto& c) { EXPECT_TRUE(c.hasPoint); }},
        {"joystick MoveJoystick hold 0.5 -0.5", K::JoystickHold,
         [](auto& c) {
             EXPECT_EQ(c.object, "MoveJoystick");
             EXPECT_EQ(c.direction, Vector2(0.5f, -0.5f));
         }},
        {"joystick ShotJoystick hold left", K::JoystickHold, [](auto& c) { EXPECT_EQ(c.direction, Vector2(-1, 0)); }},
        {"joystick ShotJoystick release", K::JoystickRelease, [](auto& c) { EXPECT_EQ(c.object, "ShotJoystick"); }},
        {"tap MapButton", K::Tap, [](auto& c) { EXPECT_EQ(c.object, "MapButton"); }},
        {"tap 20 30", K::Tap, [](auto& c) { EXPECT_EQ(c.point, Vector2(20, 30)); }},
        {"press Space", K::KeyPress, [](auto& c) { EXPECT_EQ(c.text, "space"); }},
        {"hold \"Left Shift\"", K::KeyHold, [](auto& c) { EXPECT_EQ(c.text, "left shift"); }},
        {"release a", K::KeyRelease, [](auto& c) { EXPECT_EQ(c.text, "a"); }},
        {"screenshot \"out/Map Shot.png\"", K::Screenshot, [](auto& c) { EXPECT_EQ(c.text, "out/Map Shot.png"); }},
        {"  log   Room number = 5  # not a comment here", K::Log,
         [](auto& c) { EXPECT_EQ(c.text, "Room number = 5  # not a comment here"); }},
        {"quit", K::Quit, nullptr},
    };
    for (const Case& c : cases) {
        // Each line is parsed as a script of its own, which is why the command's line number is 1
        // for every case.
        ScriptParseResult r = ParseInputScript(c.line, "t");
        ASSERT_TRUE(r.ok()) << c.line << ": " << (r.errors.empty() ? "" : r.errors[0]);
        ASSERT_EQ(r.commands.size(), 1u) << c.line;
        EXPECT_EQ(r.commands[0].kind, c.kind) << c.line;
        EXPECT_EQ(r.commands[0].line, 1);
        if (c.check) c.check(r.commands[0]);
    }
}

TEST(InputScriptParse, CommentsAndBlankLinesKeepLineNumbers) {
    ScriptParseResult r = ParseInputScript("# header\n\n   # indented comment\r\nwait 1 frames\r\n\ttap Go\n", "t");
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.commands.size(), 2u);
    EXPECT_EQ(r.commands[0].line, 4);
    EXPECT_EQ(r.commands[1].line, 5);
}

TEST(InputScriptParse, EveryBadLineIsReportedWithItsNumber) {
    const char* text =
        "wait 1 frames\n"                    // 1 good
        "jump 3\n"                           // 2
        "wait 2 minutes\n"                   // 3
        "wait -1 frames\n"                   // 4
        "wait 1.5 frames\n"                  // 5
        "finger 10 down 1 1\n"               // 6
        "finger 0 down 1\n"                  // 7
        "finger 0 wiggle 1 1\n"              // 8
        "joystick Move hold 1 1\n"           // 9: longer than 1
        "joystick Move hold sideways\n"      // 10
        "tap \"Unclosed\n"                   // 11
        "press\n"                            // 12
        "quit now\n"                         // 13
        "finger 0 down x 1\n"                // 14
        "screenshot out/Map Shot.png\n"      // 15: a name with a blank needs quotes
        "log fine\n";                        // 16 good
    ScriptParseResult r = ParseInputScript(text, "walk.txt");
    // The good first and last lines still yield commands, so one bad line does not stop the parser
    // from reading the rest.
    EXPECT_EQ(r.commands.size(), 2u);
    ASSERT_EQ(r.errors.size(), 14u);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(r.errors[static_cast<size_t>(i)].rfind("walk.txt:" + std::to_string(i + 2) + ": ", 0), 0u) << r.errors[static_cast<size_t>(i)];
    EXPECT_THAT(r.errors[0], ::testing::HasSubstr("unknown command \"jump\""));
    EXPECT_THAT(r.errors[1], ::testing::HasSubstr("unknown unit \"minutes\""));
}

// ------------------------------------------------------------------------------------------ playing

namespace {
// Records, every Update, the touches and key edges the frame sees.
struct InputProbe : Component {
    // Borrowed from the fixture, and set before the first frame because Update writes through it
    // unchecked.
    std::vector<std::string>* out = nullptr;
    void Update() override {
        // Appended rather than "f" + ...: GCC 12 at -O3 reports a false -Wrestrict on the prepend.
        std::string f = "f";
        f += std::to_string(Time::frameCount());
        for (const Touch& t : Input::touches()) {
            // A resting finger would add a line every frame; leaving it out keeps the record to
            // changes.
            if (t.phase == TouchPhase::Stationary) continue;
            // With Stationary gone, whatever is neither Began nor Moved is recorded as "up".
            const char* phase = t.phase == TouchPhase::Began ? "down" : t.phase == TouchPhase::Moved ? "move" : "up";
            out->push_back(f + " finger" + std::to_string(t.fingerId) + " " + phase + " " + std::to_string(int(t.position.x)) +
                           "," + std::to_string(int(t.position.y)));
        }
        for (const char* key : {"space", "left shift"}) {
            if (Input::GetKeyDown(key)) out->push_back(f + " " + key + " down");
            if (Input::GetKeyUp(key)) out->push_back(f + " " + key + " up");
        }
    }
};

// Gives each playing test a fresh engine with the UI installed, a 1920 by 1080 screen and a probe
// that writes to seen. Play() loads a script and RunToEnd() drives it frame by frame.
class InputScriptTest : public ::testing::Test {
protected:
    std::vector<std::string> seen;
    std::unique_ptr<InputScript> script;
    void SetUp() override {
        // The resets come first: the UI, the screen size and the probe set up below would
        // otherwise be wiped again.
        Engine::Reset();
        Input::Reset();
        EventSystem::Reset();
        InstallUI();
        Input::SetScreenSize({1920, 1080});
        GameObject::Create("probe")->AddComponent<InputProbe>()->out = &seen;
    }
    void TearDown() override {
        // The locator is static and outlives the script, so one set by a test would still answer
        // name lookups in the next.
        InputScript::SetLocator(nullptr);
        Engine::Reset();
        Input::Reset();
        EventSystem::Reset();
    }
    // Replaces the script but not the input state or the frame count, so a second Play() in a test
    // carries on from where the first left off, with its fingers still down. A parse error returns
    // from Play() alone, leaving the previous script in place.
    void Play(const std::string& text) {
        ScriptParseResult r = ParseInputScript(text, "s");
        ASSERT_TRUE(r.ok()) << r.errors[0];
        script = std::make_unique<InputScript>(std::move(r.commands), "s");
    }
    // The application's frame, minus SDL.
    void Frame() {
        // The order matters: the script feeds its input after the input frame has begun and before
        // the engine step, so the probe's Update sees it in the same frame. A finger put down by
        // the first Tick is recorded under f1.
        Input::BeginFrame();
        script->Tick(1.0f / 60);
        Engine::Step(1.0f / 60);
    }
    // Returns how many frames were played. A failed script counts as finished too; the limit keeps
    // one that never finishes from hanging the test.
    int RunToEnd(int limit = 1000) {
        int frames = 0;
        while (!script->finished() && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
};
}  // namespace

TEST_F(InputScriptTest, FingersKeysAndWaitsLandOnTheirFrames) {
    // Commands without a wait between them share a frame. Down lands on frame 1, two frames later
    // the move on 3, three more and the finger goes up on 6 along with space. A press lasts one
    // frame and holds up the script, so space rises and shift goes down on 7, and the last wait
    // puts the release on 8.
    Play("finger 0 down 100 200\n"
         "wait 2 frames\n"
         "finger 0 move 150 200\n"
         "wait 0.05 seconds\n"  // 3 frames at 1/60
         "finger 0 up\n"
         "press space\n"
         "hold \"left shift\"\n"
         "wait 1 frames\n"
         "release \"left shift\"\n");
    int frames = RunToEnd();
    EXPECT_THAT(seen, ElementsAre("f1 finger0 down 100,200", "f3 finger0 move 150,200", "f6 finger0 up 150,200", "f6 space down",
                                  "f7 space up", "f7 left shift down", "f8 left shift up"));
    EXPECT_EQ(frames, 8);
    EXPECT_FALSE(script->failed());
}

TEST_F(InputScriptTest, SecondsWaitEqualsTheFrameCount) {
    // Sixty steps of 1.0f / 60 need not add up to exactly 1, yet the wait must take 60 frames, no
    // more and no fewer, so that the finger lands on frame 61.
    Play("wait 1 seconds\nfinger 3 down 1 1\n");
    RunToEnd();
    EXPECT_THAT(seen, ElementsAre("f61 finger3 down 1,1"));
}

TEST_F(InputScriptTest, EndsWhenTheLastWaitIsOver) {
    Play("wait 10 frames\n");
    // A command after this wait would run in frame 11; with none left, the script is finished at
    // the tenth frame already.
    EXPECT_EQ(RunToEnd(), 10);
}

TEST_F(InputScriptTest, TapClicksAButtonFoundByName) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    GameObject* go = GameObject::Create("PlayButton", canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    // The offset is taken from the middle of the screen: 960 + 300 and 540 - 200 give the 1260,340
    // at which the tap must land.
    rt->anchoredPosition = {300, -200};
    rt->sizeDelta = {200, 100};
    go->AddComponent<Image>();
    int clicks = 0;
    go->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    // A tap uses finger 10, one past the 0 to 9 that a script line may name, so it cannot clash
    // with a scripted finger.
    Play("tap PlayButton\nwait 2 frames\n");
    RunToEnd();
    EXPECT_EQ(clicks, 1);
    // The tap finger went down and up on the button's centre, a frame apart.
    EXPECT_THAT(seen, ElementsAre("f1 finger10 down 1260,340", "f2 finger10 up 1260,340"));

    // "optional": a button on screen is tapped as before; one that is not is passed over, not failed.
    seen.clear();
    Play("tap PlayButton optional\nwait 2 frames\ntap CloseButton optional\nwait 2 frames\n");
    RunToEnd();
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(script->failed());
    // The two entries are the down and the up of the one tap that found its button.
    EXPECT_EQ(seen.size(), 2u) << "the missing button is not tapped anywhere";
    Play("tap CloseButton\n");
    RunToEnd();
    EXPECT_TRUE(script->failed()) << "without optional a missing button still fails";
}

TEST_F(InputScriptTest, JoystickHoldGivesItsDirectionUntilReleased) {
    GameObject* canvas = GameObject::Create("Controls");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    GameObject* area = GameObject::Create("MoveJoystick", canvas->transform());
    auto* areaRect = area->AddComponent<RectTransform>();
    areaRect->anchoredPosition = {-600, -300};
    areaRect->sizeDelta = {400, 400};
    area->AddComponent<Image>();
    GameObject* base = GameObject::Create("Background", area->transform());
    auto* baseRect = base->AddComponent<RectTransform>();
    // The base is half as wide as the touch area. A hold of 0.5 is 50 pixels from the centre when
    // measured on the base, but would be 100, a full push, when measured on the area.
    baseRect->sizeDelta = {200, 200};
    auto* joystick = area->AddComponent<Joystick>();
    joystick->background = baseRect;
    std::vector<Vector2> drags;
    joystick->Dragged.AddListener([&](Vector2 v) { drags.push_back(v); });

    Play("joystick MoveJoystick hold 0.5 0\nwait 5 frames\njoystick MoveJoystick hold up\nwait 5 frames\n");
    RunToEnd();
    // Holding does not end with the script: nothing released the stick, so its finger is still
    // down.
    EXPECT_TRUE(joystick->isHeld());
    // Half way to the right of the base (not of the larger touch area), then straight up.
    ASSERT_FALSE(drags.empty());
    EXPECT_NEAR(joystick->Horizontal(), 0.0f, 1e-4f);
    EXPECT_NEAR(joystick->Vertical(), 1.0f, 1e-4f);
    // By now the stick points up, so the earlier half push can be found only among the recorded
    // drags.
    bool sawHalfRight = false;
    for (Vector2 d : drags) sawHalfRight = sawHalfRight || (std::abs(d.x - 0.5f) < 1e-4f && std::abs(d.y) < 1e-4f);
    EXPECT_TRUE(sawHalfRight);

    Play("joystick MoveJoystick release\n");
    EXPECT_EQ(RunToEnd(), 1);
    EXPECT_TRUE(script->failed());  // a new script does not own the old one's finger
    EXPECT_TRUE(joystick->isHeld());
}

TEST_F(InputScriptTest, RuntimeFailuresNameTheLineAndStopTheScript) {
    // A script that parses but fails while playing, and the error it must log, with the script's
    // name and the failing line in front.
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"wait 1 frames\ntap Missing\nlog never", "s:2: no UI object named \"Missing\" is on screen"},
        {"finger 4 move 1 1", "s:1: finger 4 is not down"},
        {"finger 4 up", "s:1: finger 4 is not down"},
        {"joystick Move release", "s:1: joystick \"Move\" is not held"},
        {"joystick Move hold 1 0", "s:1: no joystick named \"Move\" is on screen"},
        {"screenshot a.png", "s:1: screenshots are not available here"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that an error logged by an earlier one cannot satisfy
        // this one.
        LogCapture log;
        Play(c.text);
        RunToEnd();
        EXPECT_TRUE(script->failed()) << c.text;
        EXPECT_TRUE(log.ContainsError(c.message)) << c.text;
        EXPECT_FALSE(log.Contains("never"));
        Input::Reset();
    }
}

TEST_F(InputScriptTest, ALocatorCanBeSupplied) {
    // Takes the place of the UI lookup by name; nullopt means nothing of that name is on screen.
    // The finger goes to the middle of the rectangle: 10 + 100 / 2 = 60 and 20 + 40 / 2 = 40.
    InputScript::SetLocator([](std::string_view name) -> std::optional<ScreenRect> {
        if (name == "Box") return ScreenRect{10, 20, 100, 40};
        return std::nullopt;
    });
    Play("finger 1 down on Box\nwait 1 frames\nfinger 1 up on Box\n");
    RunToEnd();
    EXPECT_THAT(seen, ElementsAre("f1 finger1 down 60,40", "f2 finger1 up 60,40"));
}

// ------------------------------------------------------------------------------------ extra commands

namespace {
// "nudge N": holds the stick "Stick" to the right for N frames, then is done; "nudge -N" holds it
// as long and then fails.
struct Nudge : ScriptAction {
    // The size says how many ticks to hold the stick, the sign whether to end in success or
    // failure.
    int frames;
    int ticks = 0;
    explicit Nudge(int n) : frames(n) {}
    ScriptStep Tick(ScriptControls& controls) override {
        // The count is compared before it goes up, so Nudge(3) holds on ticks 0, 1 and 2 and ends
        // on its fourth call; Nudge(0) would end at once without touching the stick. Nothing is
        // released here: the script lets go of the stick when the action ends.
        if (ticks++ == std::abs(frames)) return frames < 0 ? ScriptStep::Failed("pushed too far") : ScriptStep::Done();
        if (!controls.HoldJoystick("Stick", {1, 0})) return ScriptStep::Failed("no stick");
        return ScriptStep::Running();
    }
};
// The constant exists for its initializer, which registers the command before main runs the tests.
// The callback returns an error text, or an empty string once it has set make.
[[maybe_unused]] const bool kNudge = ScriptCommands::Register("Nudge", [](const std::vector<std::string>& w, ScriptActionMaker& make) {
    // The words include the command itself, so N is w[1].
    if (w.size() != 2) return std::string("expected \"nudge N\"");
    int n = std::stoi(w[1]);
    // make outlives this call, hence n is captured by value.
    make = [n] { return std::make_unique<Nudge>(n); };
    return std::string();
});
}  // namespace

TEST(InputScriptParse, ExtraCommandsReportTheirBadLinesAtParseTime) {
    ScriptParseResult r = ParseInputScript("NUDGE 2\nnudge\nwait 1 frames\n", "walk.txt");
    EXPECT_THAT(r.errors, ElementsAre("walk.txt:2: expected \"nudge N\""));
    ASSERT_EQ(r.commands.size(), 2u);
    EXPECT_EQ(r.commands[0].kind, K::Extension);
}

TEST_F(InputScriptTest, AnExtraCommandPlaysOverFramesAndLetsGoOfItsStick) {
    InputScript::SetLocator([](std::string_view name) -> std::optional<ScreenRect> {
        if (name == "Stick") return ScreenRect{0, 0, 200, 200};
        return std::nullopt;
    });
    // Down on the centre, out to the right from the next frame on, up when it is done; then the script
    // goes on in the same frame.
    Play("nudge 3\nfinger 0 down 5 5\n");
    EXPECT_EQ(RunToEnd(), 4);
    // The stick's middle is 100,100 and a full push right adds half its width, giving 200,100. The
    // action holds anew on each tick, so f3 shows a move although the position is unchanged.
    // Finger 11 is the joystick's own, apart from the tap's 10.
    EXPECT_THAT(seen, ElementsAre("f1 finger11 down 100,100", "f2 finger11 move 200,100", "f3 finger11 move 200,100",
                                  "f4 finger11 up 200,100", "f4 finger0 down 5,5"));
    EXPECT_FALSE(script->failed());

    seen.clear();
    // Clears the touches and keys of the first script, so that the second one starts with no
    // finger down.
    Input::Reset();
    LogCapture log;
    Play("wait 1 frames\nnudge -2\nlog never\n");
    RunToEnd();
    EXPECT_TRUE(script->failed());
    EXPECT_TRUE(log.ContainsError("s:2: pushed too far"));
    EXPECT_FALSE(log.Contains("never"));
    EXPECT_FALSE(script->JoystickHeld("Stick")) << "a failed command lets go too";
}
