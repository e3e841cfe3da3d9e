// The in-process harness for tests: a headless application in a fresh temporary data folder with a
// fixed seed, stepped frame by frame from the test.
//
//   TestHarness h;                        // Engine reset, seed 1234, store in a temp folder
//   ASSERT_TRUE(h.LoadScene("GameScene"));
//   h.FingerDown(0, {200, 150});
//   h.StepSeconds(1.5f);
//   h.RunScript("joystick MoveJoystick hold 1 0\nwait 2 seconds\njoystick MoveJoystick release\n");
//   EXPECT_TRUE(h.log().Contains("Room number = "));
//   uint64_t hash = h.StateHash();
//
// Input given between steps lands in the next frame (after that frame's Input::BeginFrame), as an
// SDL event would.
#pragma once

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class TestHarness {
public:
    struct Options {
        uint64_t seed = 1234;
        float frameTime = 1.0f / 60.0f;
        int width = 1280;
        int height = 720;
        std::string language = "en";
        std::string scene;     // loaded at start when not empty
        bool display = false;  // open the renderer's offscreen display (screenshots)
    };

    TestHarness();
    explicit TestHarness(Options options);
    ~TestHarness();
    TestHarness(const TestHarness&) = delete;
    TestHarness& operator=(const TestHarness&) = delete;

    // False when the application did not start (the log says why).
    bool started() const { return _started; }
    Application& app() { return *_app; }
    const std::filesystem::path& dataDir() const { return _dataDir; }
    // Every log line since the harness was made.
    LogCapture& log() { return *_log; }

    // Builds the scene now, replacing the active one.
    bool LoadScene(const std::string& name);
    void StepFrame();
    void StepFrames(int frames);
    // Whole frames until at least `seconds` of frame time have passed.
    void StepSeconds(float seconds);

    // Input for the next frame. Screen points are game-view pixels, origin bottom-left.
    void FingerDown(int finger, Vector2 point);
    void FingerMove(int finger, Vector2 point);
    void FingerUp(int finger, Vector2 point);
    // Down in the next frame, up in the one after (both frames are stepped).
    void Tap(Vector2 point, int finger = 0);
    void KeyDown(const std::string& key);
    void KeyUp(const std::string& key);
    // Down in the next frame, up in the one after (both frames are stepped).
    void PressKey(const std::string& key);
    void MouseDown(int button, Vector2 point);
    void MouseUp(int button, Vector2 point);

    // Script commands as calls; each returns when its command is done (a hold or tap takes a frame).
    // The joystick stays held across calls until released.
    bool HoldJoystick(const std::string& name, Vector2 direction);
    bool ReleaseJoystick(const std::string& name);
    bool TapObject(const std::string& name);

    // Plays a script to its end (at most `maxFrames` frames). False when it does not parse, a command
    // fails (a screenshot included), or it does not end in time.
    bool RunScript(std::string_view text, int maxFrames = 100000);

    // A hash of the scene (and the objects kept across loads): every object's name, active flags,
    // world position, rotation and scale (rounded to 1/1000), and its components' types and enabled
    // flags, in creation order. Equal runs give equal hashes.
    uint64_t StateHash() const;
    // The text the hash is made from (print it to see where two runs part).
    std::string StateText() const;

private:
    Options _options;
    std::filesystem::path _dataDir;
    std::unique_ptr<LogCapture> _log;
    std::unique_ptr<Application> _app;
    bool _started = false;
};
