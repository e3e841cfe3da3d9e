/*
 * Checks the sound synthesiser in two ways. Small hand-made effects, songs and strings pin down
 * the rules of rendering, WAV encoding, parsing and looping. The two tests on committed sounds
 * then read the JSON descriptions, render each entry again and compare the encoded bytes with the
 * WAV stored next to them. Music takes one more step, being halved in sample rate before it is
 * encoded. Nothing is shared between the tests, and the parsers report a failure through an empty
 * result and an error text.
 */
#include "engine/core/Resources.h"
#include "game/tools/SoundSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

using namespace SoundSynth;

namespace {
// Largest difference of two 16-bit WAVs of the same size, in steps: float rounding may differ by a step
// between optimised and debug builds, a real change of the data moves far more.
int WorstSampleDifference(const std::vector<uint8_t>& expected, const std::string& committed) {
    // Both buffers must have the same size, which the callers assert first, because the loop is
    // bounded by the expected one alone. It starts after the 44-byte header and joins two bytes,
    // low one first: 01 80 becomes 0x8001, which is -32767 as a signed sample. The string's chars
    // are cast to unsigned first, since a negative char would fill the upper bits with ones.
    int worst = 0;
    for (size_t i = 44; i + 1 < expected.size(); i += 2) {
        int a = static_cast<int16_t>(expected[i] | expected[i + 1] << 8);
        int b = static_cast<int16_t>(static_cast<uint8_t>(committed[i]) | static_cast<uint8_t>(committed[i + 1]) << 8);
        worst = std::max(worst, std::abs(a - b));
    }
    return worst;
}
}  // namespace

TEST(SoundSynthTest, RenderIsDeterministicBoundedAndClickFree) {
    Effect e;
    e.seed = 7;
    e.gain = 3;  // drive the limiter hard
    e.voices.push_back(Voice{Wave::Noise, 0, 0.2f, 3000, 300, 1.0f});
    e.voices.push_back(Voice{Wave::Square, 0.05f, 0.3f, 220, 220, 1.0f});
    auto a = Render(e);
    auto b = Render(e);
    ASSERT_EQ(a, b);
    // The length is set by the voice that ends last: the square wave starts at 0.05 s and lasts
    // 0.3 s, so 0.35 s in all. The two voices overlap from 0.05 to 0.2 s, where the limiter has
    // the most to hold back.
    ASSERT_EQ(a.size(), static_cast<size_t>(0.35f * kSampleRate));
    for (float s : a) ASSERT_LT(std::fabs(s), 1.0f);
    // A clip that starts or ends away from zero is heard as a click, so the first sample must be
    // exactly silent and the last one nearly so.
    EXPECT_EQ(a.front(), 0.0f);
    EXPECT_LT(std::fabs(a.back()), 1e-3f);
    // The noise voice is what makes the seed matter, so a different seed has to give different
    // samples.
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
    // Offset 44 holds the first sample, so 46 is the second, 1.0. Full scale is 32767 in both
    // directions. Without the clamp 2.0 would be 65534, which turns into -2 in 16 bits.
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
        int worst = WorstSampleDifference(expected, *committed);
        EXPECT_LE(worst, 2) << effect.name << ".wav is out of date: run build/SoundSynth";
    }
}

TEST(SoundSynthTest, NotesAndTrackLengths) {
    struct Case {
        const char* note;
        float hz;
    };
    for (auto c : {Case{"A4", 440.0f}, Case{"A3", 220.0f}, Case{"C4", 261.63f}, Case{"C#4", 277.18f}, Case{"Bb3", 233.08f}})
        EXPECT_NEAR(*NoteFrequency(c.note), c.hz, 0.01f) << c.note;
    // A note needs an upper-case letter from A to G and an octave within range. A missing octave
    // is an error, not a default.
    for (const char* bad : {"H4", "A", "A9", "C#", "a4"}) EXPECT_FALSE(NoteFrequency(bad)) << bad;

    std::string error;
    // A quarter note is one beat. The chord counts once, the bar line not at all, and the dot adds
    // half again: 2 beats become 3. The sum is 5.
    EXPECT_FLOAT_EQ(*TrackBeats("C4/4 r/8 E4+G4/8 | C4/2.", error), 1 + 0.5f + 0.5f + 3);
    EXPECT_FALSE(TrackBeats("C4", error));
    EXPECT_FALSE(TrackBeats("C4/0", error));
    EXPECT_FALSE(TrackBeats("X4/4", error));
}

TEST(SoundSynthTest, LoopsWrapTheirTailsAndMustAgreeInLength) {
    Song song;
    song.name = "loop";
    song.bpm = 120;
    song.loop = true;
    Track t;
    t.instrument.wave = Wave::Sine;
    t.instrument.release = 0.3f;  // rings past the end of the last note
    t.notes = "A4/4 r/4 r/4 A4/4";
    song.tracks = {t};
    std::string error;
    auto samples = RenderSong(song, error);
    ASSERT_TRUE(samples) << error;
    // A beat lasts 0.5 s at 120 bpm, so four beats give 2 s. The release adds nothing to the
    // length, as it would leave a gap at each repeat.
    EXPECT_EQ(samples->size(), static_cast<size_t>(2.0f * kSampleRate));  // 4 beats at 120 bpm
    // The last note's release was folded onto the start, so the seam is continuous.
    EXPECT_LT(std::fabs(samples->back() - samples->front()), 0.05f);
    float early = 0;
    for (size_t i = 0; i < 2000; ++i) early = std::max(early, std::fabs((*samples)[i]));
    EXPECT_GT(early, 0.01f);

    Track shorter = t;
    // One beat against four: tracks of a looping song must be equally long. The error names the
    // track by its index from 0, so the second one is track 1.
    shorter.notes = "A4/4";
    song.tracks.push_back(shorter);
    EXPECT_FALSE(RenderSong(song, error));
    EXPECT_NE(error.find("track 1"), std::string::npos) << error;
}

TEST(SoundSynthTest, CommittedMusicMatchesItsData) {
    auto text = Resources::ReadFile(Resources::AssetPath("sounds/music.json"));
    ASSERT_TRUE(text);
    std::string error;
    auto songs = ParseSongs(*text, error);
    ASSERT_TRUE(songs) << error;
    EXPECT_EQ(songs->size(), 14u);  // seven groups, each an opening and a looping main clip
    for (const auto& song : *songs) {
        auto samples = RenderSong(song, error);
        ASSERT_TRUE(samples) << error;
        // The header has to carry the halved rate along with the halved samples, or the clip would
        // play at double speed.
        auto expected = EncodeWav(Downsample2(*samples), kSampleRate / 2);
        auto committed = Resources::ReadFile(Resources::AssetPath("sounds/music/" + song.name + ".wav"));
        ASSERT_TRUE(committed) << song.name << ".wav is missing: run build/SoundSynth";
        // The size is checked first because the sample comparison reads both buffers up to the
        // expected length.
        ASSERT_EQ(committed->size(), expected.size()) << song.name << ".wav is out of date: run build/SoundSynth";
        int worst = WorstSampleDifference(expected, *committed);
        EXPECT_LE(worst, 2) << song.name << ".wav is out of date: run build/SoundSynth";
    }
}
