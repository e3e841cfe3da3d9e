/*
 * Drives Animator components through the engine's own frame loop and checks the state name, the
 * normalized time and the values that reach the animated objects. Most tests build the same small
 * hero hierarchy from one JSON controller, while others load controller assets by name or parse
 * JSON of their own. A test sets parameters or calls Play, advances time with Step or RunSeconds,
 * then reads the result. The fixture resets the engine around each test, so time scale, objects
 * and random state start afresh. Expected numbers follow from the key times and values in the
 * controllers.
 */
#include "engine/animation/Animation.h"
#include "engine/core/Core.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Template.h"

#include <gtest/gtest.h>

namespace {

// A stand-in for a renderer or UI graphic: animated through the property hook only.
struct Tint : Component {
    Color color;
};

// Run lifts Body from y 0 to 1 over one second, so at full weight and speed 1 Body's y equals the
// fraction of Run's normalized time; several tests read it that way. Only Idle to Run has a
// duration and therefore cross-fades; the other transitions switch within one step. Changing a
// length, key or duration here shifts the expected numbers in the tests below.
constexpr const char* kHero = R"({
  "parameters": [{"name": "run", "type": "bool"}, {"name": "Hit", "type": "trigger"},
                 {"name": "speed", "type": "float", "default": 1}],
  "layers": [{
    "name": "Base", "defaultState": "Idle",
    "states": [
      {"name": "Idle", "length": 1, "loop": true,
       "tracks": [{"path": "Body", "property": "localPosition", "keys": [{"t": 0, "v": [0, 0, 0]}]}]},
      {"name": "Run", "length": 1, "loop": true, "speedParameter": "speed",
       "tracks": [{"path": "Body", "property": "localPosition", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [0, 1, 0]}]}]},
      {"name": "Hurt", "length": 0.5,
       "tracks": [{"path": "Body/Glow", "property": "tint", "keys": [{"t": 0, "v": [1, 0, 0, 1]}, {"t": 0.5, "v": [1, 1, 1, 1]}]},
                  {"path": "Flag", "property": "active", "keys": [{"t": 0, "v": false}, {"t": 0.25, "v": true}]}]}
    ],
    "transitions": [
      {"from": "Idle", "to": "Run", "conditions": [{"parameter": "run", "mode": "true"}], "duration": 0.5},
      {"from": "Run", "to": "Idle", "conditions": [{"parameter": "run", "mode": "false"}]},
      {"from": "AnyState", "to": "Hurt", "conditions": [{"parameter": "Hit", "mode": "trigger"}]},
      {"from": "Hurt", "to": "Idle", "exitTime": 1}
    ]}]})";

class AnimatorTest : public ::testing::Test {
protected:
    // The engine is reset before the animation system is installed, so nothing from an earlier
    // test is left in the scene. The property hook is registered once per process because SetUp
    // runs again for each test, and the static flag outlives the fixture object.
    void SetUp() override {
        Engine::Reset();
        Random::InitState(1234);
        InstallAnimation();
        static bool registered = false;
        if (!registered) {
            registered = true;
            // The 4 is the number of floats a "tint" key must supply, matching the four elements
            // the setter reads from v.
            AnimationProperties::RegisterFor<Tint>("tint", 4, [](Tint& t, const float* v) { t.color = Color(v[0], v[1], v[2], v[3]); });
        }
    }
    void TearDown() override { Engine::Reset(); }

    // Hero / Body / Glow (with a Tint), Hero / Flag.
    Animator* MakeHero() {
        // Each call overwrites body, glow and flag, so they point at the latest hero only. A test
        // with two heroes has to save the first one's pointers before it calls this again.
        GameObject* hero = GameObject::Create("Hero");
        body = GameObject::Create("Body", hero->transform());
        glow = GameObject::Create("Glow", body->transform())->AddComponent<Tint>();
        flag = GameObject::Create("Flag", hero->transform());
        auto controller = AnimatorController::Parse(kHero, "hero");
        EXPECT_TRUE(controller);
        Animator* animator = hero->AddComponent<Animator>();
        animator->SetController(controller);
        return animator;
    }
    // Stepping with a delta of zero reaches the end of a frame without moving any animation time
    // forward.
    static void DestroyImmediateComponent(Component* c) {
        Destroy(c);
        Engine::Step(0);  // component destruction happens at the end of a frame
    }
    // During a cross-fade this is still the state being left; the name changes only when the fade
    // is over.
    static std::string State(Animator* a, int layer = 0) { return a->GetCurrentAnimatorStateInfo(layer).name; }
    float BodyY() const { return body->transform()->localPosition().y; }

    GameObject* body = nullptr;
    GameObject* flag = nullptr;
    Tint* glow = nullptr;
};

TEST_F(AnimatorTest, BoolsAndTriggersDriveTransitionsAndExitTimeEndsAState) {
    Animator* a = MakeHero();
    Engine::Step(1.0f / 60);
    EXPECT_EQ(State(a), "Idle");

    a->SetBool("run", true);
    EXPECT_TRUE(a->GetBool("run"));
    Engine::Step(1.0f / 60);
    EXPECT_TRUE(a->IsInTransition(0));
    Engine::RunSeconds(0.25f);  // halfway through the 0.5 s cross-fade
    EXPECT_EQ(State(a), "Idle");
    // Run has played for roughly 0.25 s, so its own y is about 0.25, and at about half weight
    // against Idle's 0 the blend is near 0.13. The bounds leave room for a frame more or less.
    EXPECT_GT(BodyY(), 0.05f);  // Run's rising key shows through, blended with Idle's 0
    EXPECT_LT(BodyY(), 0.2f);
    // Together with the 0.25 s before, this takes the fade past its 0.5 s.
    Engine::RunSeconds(0.3f);
    EXPECT_EQ(State(a), "Run");
    EXPECT_FALSE(a->IsInTransition(0));

    a->SetTrigger("Hit");  // AnyState, ahead of the state's own transitions
    Engine::Step(1.0f / 60);
    EXPECT_EQ(State(a), "Hurt");
    // The step that took the trigger left Hurt at its start; this second step plays its first 1/60
    // s. The flag's track holds false until its key at 0.25 s, and green has risen by 1/60 of a
    // second out of 0.5.
    Engine::Step(1.0f / 60);
    EXPECT_FALSE(flag->activeSelf());
    EXPECT_NEAR(glow->color.g, 1.0f / 60 / 0.5f, 1e-4);  // the hook's property, keyed from red to white

    Engine::RunSeconds(0.4f);  // 0.43 s of 0.5: the exit time is not reached
    EXPECT_EQ(State(a), "Hurt");
    EXPECT_TRUE(flag->activeSelf());
    // Takes Hurt past its 0.5 s length, which is exit time 1. The move back to Idle has no
    // duration, so it shows at once.
    Engine::RunSeconds(0.1f);
    EXPECT_EQ(State(a), "Idle");
    // The trigger was used up: Idle stays (run is still on, so it goes on to Run, not back to Hurt).
    Engine::RunSeconds(1.0f);
    EXPECT_EQ(State(a), "Run");
    // Run to Idle has no duration, so a single step is enough for both the state and the pose.
    // Idle's only key is 0, which is why y can be compared exactly.
    a->SetBool("run", false);
    Engine::Step(1.0f / 60);
    EXPECT_EQ(State(a), "Idle");
    EXPECT_EQ(BodyY(), 0);
}

TEST_F(AnimatorTest, PlayJumpsToAStateByNameAndKeepsARunningOne) {
    Animator* a = MakeHero();
    a->SetBool("run", true);  // else Run would hand over to Idle at once
    // Play takes effect without a step: the state and its normalized time can be read straight
    // away. The arguments are the state, the layer and the normalized start time.
    a->Play("Run", 0, 0.5f);
    EXPECT_EQ(State(a), "Run");
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    // Run lasts one second, so 0.1 s adds 0.1 to the normalized time: 0.5 becomes 0.6, and Body's
    // y follows it.
    Engine::Step(0.1f);
    EXPECT_NEAR(BodyY(), 0.6f, 1e-4);
    // Without a start time, Play on the running state must not restart it. The next step therefore
    // goes from 0.6 to 0.7, where a restart would give 0.1.
    a->Play("Run");  // already playing: goes on
    Engine::Step(0.1f);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.7f, 1e-4);
    a->Play("Run", 0, 0);  // from its start
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);

    a->SetFloat("speed", 2);  // the state's speed parameter
    // At speed 2 a step of 0.1 s moves the state by 0.2.
    Engine::Step(0.1f);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4);
    // Half a second at speed 2 adds 1.0, giving 1.2. The pose wraps to 0.2 within the loop while
    // the normalized time keeps the whole count.
    Engine::RunSeconds(0.5f);  // a looping state counts its loops
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.2f, 1e-3);
    EXPECT_NEAR(BodyY(), 0.2f, 1e-3);

    LogCapture capture;
    // The three warnings are one for the missing state, although it is asked for twice, one for
    // the unknown parameter "jumping" and one for setting the bool "run" as a float.
    a->Play("Jump");
    a->Play("Jump");
    a->SetBool("jumping", true);
    a->SetFloat("run", 1);  // a bool is not a float
    EXPECT_EQ(State(a), "Run");
    EXPECT_EQ(capture.Count(LogLevel::Warning), 3);  // once per mistake, not per call
    EXPECT_TRUE(capture.Contains("no state \"Jump\""));
}

TEST_F(AnimatorTest, TimeScaleZeroStandsStillUnlessTheAnimatorRunsOnUnscaledTime) {
    Animator* scaled = MakeHero();
    // The second MakeHero replaces body, so the first hero's Body is kept here to be checked
    // separately.
    GameObject* other = body;
    Animator* unscaled = MakeHero();
    unscaled->updateMode = AnimatorUpdateMode::UnscaledTime;
    scaled->SetBool("run", true);
    unscaled->SetBool("run", true);
    scaled->Play("Run", 0, 0);
    unscaled->Play("Run", 0, 0);
    Engine::RunSeconds(0.2f);

    Time::SetTimeScale(0);
    // Set while time stands still. It must neither fire now nor be lost, as the last check of this
    // test shows.
    scaled->SetTrigger("Hit");
    Engine::RunSeconds(0.5f);
    EXPECT_EQ(State(scaled), "Run") << "transitions wait as well";
    EXPECT_NEAR(scaled->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-3);
    EXPECT_NEAR(other->transform()->localPosition().y, 0.2f, 1e-3);
    // The unscaled hero had 0.2 s before the pause and gets the whole 0.5 s during it, which makes
    // 0.7; the scaled one stays at 0.2.
    EXPECT_NEAR(unscaled->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.7f, 1e-3);
    EXPECT_NEAR(BodyY(), 0.7f, 1e-3);

    scaled->Play("Run", 0, 0.9f);  // a Play while paused still shows its pose
    Engine::Step(1.0f / 60);
    EXPECT_NEAR(other->transform()->localPosition().y, 0.9f, 1e-3);

    // The trigger set during the pause is still pending and fires on the first step in which time
    // moves again.
    Time::SetTimeScale(1);
    Engine::Step(1.0f / 60);
    EXPECT_EQ(State(scaled), "Hurt");
}

TEST_F(AnimatorTest, AFinishedOrRemovedAnimatorLeavesItsObjectsAlone) {
    Animator* a = MakeHero();
    a->Play("Hurt", 0, 0);
    // If the animator went on after its removal, it would leave Hurt for Idle at 0.5 s and write
    // Body's position, which the check for y 5 below would catch.
    a->SetBool("run", true);
    Engine::RunSeconds(0.3f);
    EXPECT_TRUE(flag->activeSelf());
    // Game code takes over an animated object after its animator is removed (the removal itself waits
    // for the end of the frame).
    Destroy(a);
    // Hurt's track holds this flag at true from 0.25 s on, so one more write from the removed
    // animator would switch it back on.
    flag->SetActive(false);
    body->transform()->SetLocalPosition({5, 5, 5});
    Engine::RunSeconds(1.0f);
    EXPECT_FALSE(flag->activeSelf());
    EXPECT_EQ(BodyY(), 5);

    // A non-looping state at its end writes nothing more.
    GameObject* button = GameObject::Create("Button");
    Animator* pulse = button->AddComponent<Animator>();
    pulse->controller = AssetRef<AnimatorController>("animations/EngineTestPulse");
    pulse->Play("ScaleIn", 0, 0);
    // Half of the 0.25 s ScaleIn state, so the scale is halfway to 1.
    Engine::Step(0.125f);
    EXPECT_NEAR(button->transform()->localScale().x, 0.5f, 1e-4);
    pulse->SetBool("clickme", false);
    Engine::RunSeconds(0.3f);
    EXPECT_EQ(State(pulse), "Idle");
    // The transform's version is compared over half a second in which no write is expected. After
    // that, a scale set by hand has to survive a step unchanged.
    uint64_t version = button->transform()->version();
    Engine::RunSeconds(0.5f);
    EXPECT_EQ(button->transform()->version(), version);
    button->transform()->SetLocalScale({1.4f, 1.4f, 1.4f});
    Engine::Step(1.0f / 60);
    EXPECT_EQ(button->transform()->localScale().x, 1.4f);
    // Re-enabling restarts the default state; the parameter keeps its value.
    pulse->SetBool("clickme", true);
    Engine::RunSeconds(0.2f);
    EXPECT_EQ(State(pulse), "Pulse");
    button->SetActive(false);
    // No step runs between switching off, switching on and the checks, so the return to the
    // default state is visible at once.
    button->SetActive(true);
    EXPECT_EQ(State(pulse), "Idle");
    EXPECT_TRUE(pulse->GetBool("clickme"));
}

TEST_F(AnimatorTest, ControllerAssetsLoadFromFilesAndBadOnesSayWhere) {
    GameObject* door = GameObject::Create("Door");
    GameObject* leaf = GameObject::Create("Leaf", door->transform());
    GameObject* rubble = GameObject::Create("Rubble", leaf->transform());
    Animator* a = door->AddComponent<Animator>();
    a->controller = AssetRef<AnimatorController>("animations/EngineTestDoor");
    Engine::Step(1.0f / 60);
    EXPECT_EQ(State(a), "Lock");
    a->Play("Openning", 0, 0);
    // The leaf travels 2 units in all and is at about 1 after half a second. A further 0.6 s goes
    // past the end of the opening state, so Open's y can be compared exactly.
    Engine::RunSeconds(0.5f);
    EXPECT_NEAR(leaf->transform()->localPosition().y, 1.0f, 0.02f);
    EXPECT_FALSE(rubble->activeSelf());
    Engine::RunSeconds(0.6f);
    EXPECT_EQ(State(a), "Open");
    EXPECT_EQ(leaf->transform()->localPosition().y, 2.0f);

    struct Bad {
        const char* json;
        const char* message;
    };
    // Each document has a single fault, and the fragment holds the message and, where given, the
    // path to the faulty element. In most cases the path counts from 0 through layers, states,
    // tracks and keys.
    const Bad cases[] = {
        {"{", "not valid JSON"},
        {R"({"layers": []})", "layers: needs a list of at least one layer"},
        {R"({"layers": [{"states": [{"name": "A", "tracks": [{"property": "colr", "keys": [{"t": 0, "v": 1}]}]}]}]})",
         "layers[0].states[0].tracks[0].property: no animatable property \"colr\""},
        {R"({"layers": [{"states": [{"name": "A", "tracks": [{"property": "localScale", "keys": [{"t": 0, "v": [1, 1]}]}]}]}]})",
         "layers[0].states[0].tracks[0].keys[0].v: needs 3 values"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]}]})",
         "layers[0].transitions[0].to: no state \"B\""},
        {R"({"parameters": [{"name": "n", "type": "float"}],
             "layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "n", "mode": "true"}]}]}]})",
         "conditions[0].mode: \"true\" does not apply to parameter \"n\""},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "AnyState", "to": "A"}]}]})",
         "has neither conditions nor an exit time"},
        {R"({"layers": [{"states": [{"name": 3}]}]})", "layers[0].states[0].name: is not a text"},
    };
    for (const Bad& bad : cases) {
        LogCapture capture;
        EXPECT_FALSE(AnimatorController::Parse(bad.json, "animations/Broken")) << bad.json;
        // This must be an ASSERT: exactly one error per document is the rule, and the lines below
        // read the first captured line.
        ASSERT_EQ(capture.Count(LogLevel::Error), 1) << bad.json;
        EXPECT_TRUE(capture.ContainsError("\"animations/Broken\"")) << capture.Lines()[0].text;
        EXPECT_TRUE(capture.ContainsError(bad.message)) << capture.Lines()[0].text;
    }

    // A missing child is reported once; the other tracks still play.
    LogCapture capture;
    Destroy(rubble);
    // The step carries out the removal before Rebind, so the tracks are looked up again with
    // Rubble already gone.
    Engine::Step(1.0f / 60);
    a->Rebind();
    a->Play("Openning", 0, 0);
    // About 36 frames go by with the child missing, yet only one warning may come. The leaf still
    // moves at 2 units a second and reaches 1.2.
    Engine::RunSeconds(0.6f);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(capture.Contains("no child \"Leaf/Rubble\""));
    EXPECT_NEAR(leaf->transform()->localPosition().y, 1.2f, 0.04f);

    // An object without the component a property needs is reported once too, and nothing breaks.
    Animator* hero = MakeHero();
    // Removes the Tint but keeps the Glow object, so the path resolves and only the property has
    // no target. The glow pointer must not be used after this.
    DestroyImmediateComponent(glow);
    hero->SetTrigger("Hit");
    // Drops the warning about Rubble so that the count below covers the hero alone.
    capture.Clear();
    Engine::RunSeconds(0.2f);
    EXPECT_EQ(State(hero), "Hurt");
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(capture.Contains("\"Body/Glow\" has nothing to animate as \"tint\""));
}

TEST_F(AnimatorTest, LaterLayersOverrideByWeightAndLoopingExitTimesComeOncePerLoop) {
    // The tracks have no path and so move the animated object itself. The Base layer names no
    // default state and starts in Bob, the first one listed. Leaving Bob takes both the parameter
    // and the passing of normalized time 0.5.
    auto controller = AnimatorController::Parse(R"({
      "parameters": [{"name": "leave", "type": "bool"}],
      "layers": [
        {"name": "Base", "states": [
           {"name": "Bob", "length": 1, "loop": true,
            "tracks": [{"property": "localPosition", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [0, 1, 0]}]}]},
           {"name": "Gone", "length": 0}],
         "transitions": [{"from": "Bob", "to": "Gone", "exitTime": 0.5, "conditions": [{"parameter": "leave", "mode": "true"}]}]},
        {"name": "Lift", "weight": 0.5, "states": [
           {"name": "High", "length": 0, "tracks": [{"property": "localPosition", "keys": [{"t": 0, "v": [2, 1, 0]}]}]}]}
      ]})",
                                                "layers");
    ASSERT_TRUE(controller);
    GameObject* go = GameObject::Create("Bobber");
    Animator* a = go->AddComponent<Animator>();
    a->SetController(controller);
    Engine::Step(0.25f);
    EXPECT_NEAR(go->transform()->localPosition().x, 1.0f, 1e-4);    // 0 and 2 at half weight
    EXPECT_NEAR(go->transform()->localPosition().y, 0.625f, 1e-4);  // 0.25 and 1 at half weight
    a->SetBool("leave", true);
    Engine::Step(0.2f);  // 0.45: before the exit point
    EXPECT_EQ(State(a), "Bob");
    Engine::Step(0.1f);  // passes 0.5
    EXPECT_EQ(State(a), "Gone");

    // The parameter "leave" is still true, so only the exit time holds the state back. Its next
    // point is 1.5: at 1.4 the state is still Bob, at 1.6 it is Gone.
    a->Play("Bob", 0, 0.6f);  // just past this loop's exit point: waits for the next loop's
    Engine::RunSeconds(0.8f);  // 1.4
    EXPECT_EQ(State(a), "Bob");
    Engine::RunSeconds(0.2f);  // 1.6
    EXPECT_EQ(State(a), "Gone");
}

TEST_F(AnimatorTest, ATemplateSetsUpAnAnimatorFromItsFields) {
    // The update mode is given as a number in the template; 1 has to arrive as UnscaledTime.
    auto tmpl = Template::Parse(R"({"name": "Button", "components": [
        {"type": "Animator", "controller": "animations/EngineTestPulse", "updateMode": 1, "speed": 2}]})",
                                "templates/Button.json");
    ASSERT_TRUE(tmpl);
    GameObject* button = Instantiate(tmpl.get());
    Animator* a = button->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->updateMode, AnimatorUpdateMode::UnscaledTime);
    Time::SetTimeScale(0);  // a paused menu still animates
    a->Play("ScaleIn", 0, 0);
    Engine::Step(0.0625f);  // at speed 2: half of the 0.25 s state
    EXPECT_NEAR(button->transform()->localScale().x, 0.5f, 1e-4);
}

}  // namespace
