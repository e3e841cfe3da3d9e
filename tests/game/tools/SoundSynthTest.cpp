#include "engine/core/Resources.h"
#include "game/tools/SoundSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

using namespace SoundSynth;

TEST(SoundSynthTest, RenderIsDeterministicBoundedAndClickFree) {
    Effect e;
    e.seed = 7;
    e.gain = 3;  // drive the limiter hard
    e.voices.push_back(Voice{Wave::Noise, 0, 0.2f, 3000, 300, 1.0f});
    e.voices.push_back(Voice{Wave::Square, 0.05f, 0.3f, 220, 220, 1.0f});
    auto a = Render(e);
    auto b = Render(e);
    ASSERT_EQ(a, b);
    ASSERT_EQ(a.size(), static_cast<size_t>(0.35f * kSampleRate));
    for (float s : a) ASSERT_LT(std::fabs(s), 1.0f);
    EXPECT_EQ(a.front(), 0.0f);
    EXPECT_LT(std::fabs(a.back()), 1e-3f);
    e.seed = 8;
    EXPECT_NE(Render(e), a);
}

TEST(SoundSynthTest, WavHeaderDescribesMono16BitPcm) {
    auto bytes = EncodeWav({0.0f, 1.0f, -1.0f, 2.0f});
    ASSERT_EQ(bytes.size(), 44u + 8u);
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
    auto u16 = [&](size_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); };
    EXPECT_EQ(u16(22), 1);  // channels
    EXPECT_EQ(u16(34), 16);
    EXPECT_EQ(static_cast<int16_t>(u16(46)), 32767);
    EXPECT_EQ(static_cast<int16_t>(u16(48)), -32767);
    EXPECT_EQ(static_cast<int16_t>(u16(50)), 32767);  // clamped, not wrapped
}

TEST(SoundSynthTest, ParseRejectsUnknownFieldsWithTheirPath) {
    struct Case {
        const char* json;
        const char* errorPart;
    };
    const Case cases[] = {
        {"not json", "effects"},
        {R"({"effects":[{"voices":[]}]})", "/effects/0"},
        {R"({"effects":[{"name":"a","voices":[{"wave":"sine","duration":0.1,"volumee":1}]}]})", "/effects/0/voices/0/volumee"},
        {R"({"effects":[{"name":"a","voices":[{"wave":"hum","duration":0.1}]}]})", "/effects/0/voices/0/wave"},
        {R"({"effects":[{"name":"a","voices":[{"duration":-1}]}]})", "duration"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseEffects(c.json, error)) << c.json;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
    std::string error;
    auto ok = ParseEffects(R"({"effects":[{"name":"a","voices":[{"wave":"saw","duration":0.1,"freqStart":100}]}]})", error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ((*ok)[0].voices[0].freqEnd, 100.0f);  // a slide defaults to a steady pitch
}

// The committed clips must be what the data file says, so tuning a number and forgetting to regenerate
// is caught here.
TEST(SoundSynthTest, CommittedEffectsMatchTheirData) {
    auto text = Resources::ReadFile(Resources::AssetPath("sounds/effects.json"));
    ASSERT_TRUE(text);
    std::string error;
    auto effects = ParseEffects(*text, error);
    ASSERT_TRUE(effects) << error;
    for (const auto& effect : *effects) {
        auto expected = EncodeWav(Render(effect));
        auto committed = Resources::ReadFile(Resources::AssetPath("sounds/effects/" + effect.name + ".wav"));
        ASSERT_TRUE(committed) << effect.name << ".wav is missing: run build/SoundSynth";
        ASSERT_EQ(committed->size(), expected.size()) << effect.name;
        int worst = 0;
        for (size_t i = 44; i + 1 < expected.size(); i += 2) {
            int a = static_cast<int16_t>(expected[i] | expected[i + 1] << 8);
            int b = static_cast<int16_t>(static_cast<uint8_t>((*committed)[i]) | static_cast<uint8_t>((*committed)[i + 1]) << 8);
            worst = std::max(worst, std::abs(a - b));
        }
        EXPECT_LE(worst, 2) << effect.name << ".wav is out of date: run build/SoundSynth";
    }
}
