/*
 * Drives the scene loader frame by frame and checks when the fade moves, when the scene switches
 * and which requests are refused. Small scenes count how often they are built, and a probe system
 * samples the active scene and the loader's state at the end of every frame, so the tests can ask
 * about any frame afterwards. Requests come either from a component's Update, as in a game, or
 * from the test between frames, and the two differ by one frame in when the fade begins. The last
 * test reads real pixels from a display instead.
 */
#include "engine/app/SceneLoader.h"
#include "engine/app/TestHarness.h"
#include "engine/localization/Localization.h"
#include "engine/render/Display.h"
#include "engine/ui/UI.h"

#include "support/Recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {
// After every frame: which scene is active and how far the fade is.
struct FrameProbe : EngineSystem {
    struct Sample {
        int64_t frame;
        std::string scene;
        float alpha;
        bool loading;
        bool caption;
    };
    std::vector<Sample> samples;
    void OnFrameEnd() override {
        // Existing() does not make a loader, where Instance() would; the probe must not create
        // what it watches. Without one, a sample reads as clear and idle.
        SceneLoader* loader = SceneLoader::Existing();
        samples.push_back({Time::frameCount(), SceneManager::GetActiveScene()->name(), loader ? loader->fadeAlpha() : 0.0f,
                           loader && loader->isLoading(), loader && loader->isCaptionVisible()});
    }
    // A frame that was not sampled gives an entry with alpha -1 and an empty scene name, which no
    // expected value matches. It is static because a reference is returned.
    const Sample& At(int64_t frame) const {
        for (auto& s : samples)
            if (s.frame == frame) return s;
        static Sample none{-1, "", -1, false, false};
        return none;
    }
    // The first frame at whose end the scene had this name.
    int64_t FirstFrameIn(const std::string& scene) const {
        for (auto& s : samples)
            if (s.scene == scene) return s.frame;
        return -1;
    }
    // Returns -1 if no sample was loading.
    int64_t LastLoadingFrame() const {
        int64_t last = -1;
        for (auto& s : samples)
            if (s.loading) last = s.frame;
        return last;
    }
};

// Asks the loader for a scene from inside a frame, as game code does.
struct LoadOnFrame : Component {
    int64_t frame = 0;
    std::string scene;
    // Shared by all requesters of a test, so the answers stand in the order in which the requests
    // were made.
    std::vector<bool>* results = nullptr;
    void Update() override {
        if (Time::frameCount() == frame) results->push_back(SceneLoader::Instance()->Load(scene));
    }
};

class SceneLoaderTest : public EngineTest {
protected:
    FrameProbe probe;
    std::map<std::string, int> builds;
    std::vector<bool> results;

    void SetUp() override {
        EngineTest::SetUp();
        for (const char* name : {"A", "B", "C"})
            SceneManager::RegisterScene(name, [this, name](Scene&) {
                // The count shows whether a load really built the scene, and the object's name
                // shows whose content is alive.
                ++builds[name];
                GameObject::Create(std::string("in ") + name);
            });
        ASSERT_TRUE(SceneManager::LoadSceneImmediate("A"));
        // Loading A above ran its builder; clearing leaves just the builds that the test itself
        // causes.
        builds.clear();
        Engine::AddSystem(&probe);
    }
    void TearDown() override {
        // The probe is a member of the fixture and the engine holds a pointer to it, so it has to
        // be taken out before the fixture goes.
        Engine::RemoveSystem(&probe);
        EngineTest::TearDown();
    }
    // A request made in the Update of `frame`, by an object that lives across loads.
    void RequestAt(int64_t frame, const std::string& scene) {
        GameObject* go = GameObject::Create("requester " + scene);
        // Without this the object would go with the old scene, and a request planned for a frame
        // after the switch would never be made.
        DontDestroyOnLoad(go);
        auto* c = go->AddComponent<LoadOnFrame>();
        c->frame = frame;
        c->scene = scene;
        c->results = &results;
    }
};
}  // namespace

TEST_F(SceneLoaderTest, FadesOutSwitchesOnTheRightFrameAndFadesIn) {
    SceneLoader::Instance()->SetFadeLength(0.2f);  // 12 frames of 1/60 s
    RequestAt(5, "B");
    Engine::RunFrames(40);
    ASSERT_THAT(results, ::testing::ElementsAre(true));
    // The request frame does not count; frames 6..17 fade out and the switch comes at the end of 17.
    EXPECT_EQ(probe.At(16).scene, "A");
    EXPECT_EQ(probe.FirstFrameIn("B"), 17);
    EXPECT_EQ(builds["B"], 1);
    EXPECT_FLOAT_EQ(probe.At(5).alpha, 0.0f);
    // Frame 11 is the sixth of the twelve fade frames, 6 / 12 = 0.5; frame 23 is likewise the
    // sixth of the way back.
    EXPECT_NEAR(probe.At(11).alpha, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(probe.At(17).alpha, 1.0f);
    EXPECT_NEAR(probe.At(23).alpha, 0.5f, 1e-4f);
    // Fade-in over frames 18..29; idle from then on.
    EXPECT_EQ(probe.LastLoadingFrame(), 28);
    EXPECT_FLOAT_EQ(probe.At(29).alpha, 0.0f);
    // Beyond the sampled points, the fade must never step backwards: alpha may not fall up to the
    // switch at 17, nor rise after it.
    for (size_t i = 1; i < probe.samples.size(); ++i) {
        const auto& s = probe.samples[i];
        const auto& prev = probe.samples[i - 1];
        if (s.frame <= 17)
            EXPECT_GE(s.alpha, prev.alpha) << "frame " << s.frame;
        else
            EXPECT_LE(s.alpha, prev.alpha) << "frame " << s.frame;
    }
    EXPECT_NE(GameObject::Find("in B"), nullptr);
    EXPECT_EQ(GameObject::Find("in A"), nullptr);
}

TEST_F(SceneLoaderTest, RequestsDuringALoadAreIgnored) {
    SceneLoader::Instance()->SetFadeLength(0.2f);
    // Asked on frame 1, the load fades out over 2..13 and back in over 14..25, so the requests on
    // 8 and 20 fall into different halves of it.
    RequestAt(1, "B");
    RequestAt(1, "C");   // the same frame: a second button pressed at once
    RequestAt(8, "C");   // fading out
    RequestAt(20, "C");  // fading in
    Engine::RunFrames(40);
    EXPECT_THAT(results, ::testing::ElementsAre(true, false, false, false));
    EXPECT_EQ(builds["B"], 1);
    // count() rather than builds["C"], which would add an entry for C.
    EXPECT_EQ(builds.count("C"), 0u);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "B");

    // Once idle, the next request goes through.
    EXPECT_TRUE(SceneLoader::Instance()->Load("C"));
    // Two fades of 12 frames make 24, so 30 are enough for the whole load.
    Engine::RunFrames(30);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "C");
}

TEST_F(SceneLoaderTest, FadesOnUnscaledTimeAtTimeScaleZero) {
    Time::SetTimeScale(0);
    SceneLoader* loader = SceneLoader::Instance();
    loader->SetFadeLength(0.5f);  // 30 frames
    ASSERT_TRUE(loader->Load("B"));
    // Load was called between frames, so there is no request frame to leave out and the very first
    // frame counts: 29 frames give 29/30, and the thirtieth switches.
    Engine::RunFrames(29);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A");
    EXPECT_NEAR(loader->fadeAlpha(), 29.0f / 30.0f, 1e-4f);
    Engine::RunFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "B");
    Engine::RunFrames(30);
    EXPECT_FALSE(loader->isLoading());
    EXPECT_FLOAT_EQ(loader->fadeAlpha(), 0.0f);
    EXPECT_EQ(Time::time(), 0.0);  // no scaled time passed all along
}

TEST_F(SceneLoaderTest, ZeroFadeSwitchesAtTheEndOfTheRequestFrame) {
    SceneLoader::Instance()->SetFadeLength(0);
    RequestAt(3, "B");
    Engine::RunFrames(6);
    EXPECT_EQ(probe.At(2).scene, "A");
    EXPECT_EQ(probe.FirstFrameIn("B"), 3);
    // The frame of the switch still counts as loading; the loader is idle from frame 4 on.
    EXPECT_EQ(probe.LastLoadingFrame(), 3);
    // A negative length is taken as zero.
    SceneLoader::Instance()->SetFadeLength(-1);
    EXPECT_EQ(SceneLoader::Instance()->fadeLength(), 0.0f);
}

TEST_F(SceneLoaderTest, OneInstanceKeepsItsSettingsAcrossLoads) {
    SceneLoader* loader = SceneLoader::Instance();
    loader->SetFadeLength(0.1f);
    loader->SetLoadingCaption(false);
    ASSERT_TRUE(loader->Load("B"));
    Engine::RunFrames(20);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "B");
    // The loader is not part of the scene it replaces, so a pointer to it stays good across a
    // load.
    EXPECT_EQ(SceneLoader::Instance(), loader);
    EXPECT_EQ(FindObjectsOfType<SceneLoader>().size(), 1u);
    EXPECT_FLOAT_EQ(loader->fadeLength(), 0.1f);
    for (auto& s : probe.samples) EXPECT_FALSE(s.caption) << "frame " << s.frame;

    // The caption shows for the whole of a load that asked for it, and only then.
    probe.samples.clear();
    loader->SetLoadingCaption(true);
    ASSERT_TRUE(loader->Load("A"));
    Engine::RunFrames(20);
    for (auto& s : probe.samples) EXPECT_EQ(s.caption, s.loading) << "frame " << s.frame;
    // Makes sure the loop above compared at least one frame with the caption showing, not just
    // idle ones.
    EXPECT_TRUE(probe.samples.front().caption);
}

TEST_F(SceneLoaderTest, UnknownSceneLeavesTheScreenClear) {
    LogCapture log;
    SceneLoader* loader = SceneLoader::Instance();
    EXPECT_FALSE(loader->Load("Nowhere"));
    EXPECT_TRUE(log.ContainsError("Nowhere"));
    // A refused request must not leave the loader busy, or the good one at the end would be
    // ignored.
    EXPECT_FALSE(loader->isLoading());
    Engine::RunFrames(5);
    EXPECT_FLOAT_EQ(loader->fadeAlpha(), 0.0f);
    EXPECT_TRUE(loader->Load("B"));  // and the loader still works
}

TEST_F(SceneLoaderTest, AResetEngineMakesAFreshLoader) {
    SceneLoader* first = SceneLoader::Instance();
    // Differs from the default of 0.2 expected below, so a setting that outlived the reset would
    // show. After the reset, first no longer points to a live loader and is not used again.
    first->SetFadeLength(2.5f);
    Engine::Reset();
    EXPECT_EQ(SceneLoader::Existing(), nullptr);
    EXPECT_FLOAT_EQ(SceneLoader::Instance()->fadeLength(), 0.2f);
}

TEST_F(SceneLoaderTest, OverlayCoversTheScreenWithTheFadeAndCaption) {
    Localization::SetLanguage("en");
    SceneLoader* loader = SceneLoader::Instance();
    GameObject* overlay = loader->overlay();
    ASSERT_NE(overlay, nullptr);
    // The overlay exists from the start but is switched on only for a load.
    EXPECT_FALSE(overlay->activeSelf());
    loader->SetFadeLength(0.2f);
    ASSERT_TRUE(loader->Load("B"));
    // Half of the 12 fade-out frames, hence the alpha of 0.5 below.
    Engine::RunFrames(6);
    ASSERT_TRUE(overlay->activeInHierarchy());
    auto* canvas = overlay->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder, SceneLoader::kOverlaySortingOrder);
    auto* fade = overlay->transform()->Find("SceneLoaderFade")->gameObject()->GetComponent<Image>();
    EXPECT_NEAR(fade->color.a, 0.5f, 1e-4f);
    // The image covers the screen but takes no part in finding what a pointer hits.
    EXPECT_FALSE(fade->raycastTarget);
    auto* caption = overlay->transform()->Find("SceneLoaderCaption")->gameObject();
    EXPECT_TRUE(caption->activeSelf());
    EXPECT_EQ(caption->GetComponent<Text>()->text, Localization::Get("Loading"));
    EXPECT_FALSE(caption->GetComponent<Text>()->text.empty());
    Engine::RunFrames(30);
    EXPECT_FALSE(overlay->activeSelf());

    loader->SetLoadingCaption(false);
    ASSERT_TRUE(loader->Load("A"));
    // Three frames is still inside the fade-out, so the overlay is up while the caption stays off.
    Engine::RunFrames(3);
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_FALSE(caption->activeSelf());
}

TEST(SceneLoaderPicture, MidFadeFrameIsHalfCovered) {
    TestHarness::Options options;
    options.display = true;
    options.width = 320;
    options.height = 180;
    TestHarness h(options);
    ASSERT_NE(h.app().display(), nullptr);
    SceneManager::RegisterScene("Next", [](Scene&) {});
    SceneLoader* loader = SceneLoader::Instance();
    loader->fadeColor = Color::White();
    loader->SetFadeLength(1.0f);
    loader->SetLoadingCaption(false);
    ASSERT_TRUE(loader->Load("Next"));
    // 30 of the 60 fade-out frames give alpha 0.5, and half of 255 is about 128; the tolerance
    // leaves room for rounding.
    h.StepFrames(30);
    std::vector<uint8_t> pixels = Display::ReadPixels();
    ASSERT_EQ(pixels.size(), size_t(320 * 180 * 4));
    // Row 90, column 160, four bytes to a pixel: the index of the centre pixel's first channel.
    size_t centre = (90 * 320 + 160) * 4;
    EXPECT_NEAR(pixels[centre], 128, 6);  // white at half strength over the black clear
    h.StepFrames(30);  // frame 60 switches
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Next");
    h.StepFrames(60);  // frames 61..120 fade in
    EXPECT_FALSE(loader->isLoading());
    pixels = Display::ReadPixels();
    EXPECT_EQ(pixels[centre], 0);
}
