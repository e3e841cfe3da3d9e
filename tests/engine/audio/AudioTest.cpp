/*
 * Plays clips through AudioSource and checks what it reports back: whether it plays, how many
 * sounds it has and at which mixer volume. Tests pick a mode with Audio::Open. In silent mode
 * sounds end by the engine clock, so RunFrames and RunSeconds settle the outcome; on the dummy
 * device they end in real time, so RunRealTimeUntil steps the engine until a condition holds.
 * AudioFileTest builds WAV and Ogg bytes by hand, writes them as assets and loads them back.
 * Counters such as clipsDecoded and soundsStarted are compared with an earlier reading, not with
 * zero.
 */
#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Template.h"
#include "tests/engine/scene/SceneFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Gives each test a reset engine but opens no audio, because the choice between silent mode and
// the dummy device decides which clock ends a sound.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already set in the environment; "dummy" applies only
        // when there is none.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        InstallAudio();
        Engine::Reset();
        Random::InitState(1234);
    }
    void TearDown() override { Engine::Reset(); }

    void OpenDummyDevice() { ASSERT_TRUE(Audio::Open()) << "the dummy audio driver should always open"; }
    // Open answers whether a device is open, so false is the expected result of asking for
    // silence.
    void OpenSilent() { ASSERT_FALSE(Audio::Open({.silent = true})); }

    // The source stays quiet until the test calls Play, because playOnAwake is switched off here.
    // A null clipPath leaves the clip empty, for sources that play one-shots only. The group
    // decides which mixer volume applies, and "Music" plays through the single stream instead of a
    // channel.
    AudioSource* MakeSource(const char* clipPath, const char* group = "SoundEffects") {
        GameObject* go = GameObject::Create("Speaker");
        auto* source = go->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->outputAudioMixerGroup = group;
        if (clipPath) source->clip = AssetRef<AudioClip>(clipPath);
        return source;
    }

    // Steps the engine on real time until `done` holds; the seconds it took (or -1 after `limit`).
    static double RunRealTimeUntil(const std::function<bool()>& done, double limit = 2.0) {
        auto start = Clock::now();
        auto last = start;
        while (!done()) {
            // Sleeping gives the device time to play and keeps the loop from spinning. Each step
            // then advances the engine by the time that really passed, so both clocks stay
            // together.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            auto now = Clock::now();
            // Reached only when the condition has just failed. A success returns zero or more, so
            // callers tell a timeout by its sign, and some expect the timeout.
            if (std::chrono::duration<double>(now - start).count() > limit) return -1;
            Engine::Step(std::chrono::duration<float>(now - last).count());
            last = now;
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
};

TEST_F(AudioTest, ClipsReadTheirLengthFromTheFileAndRefuseBrokenOnes) {
    OpenSilent();  // lengths come from headers, so they are known without a device
    struct Case {
        const char* path;
        float length;
        int frequency;
        int channels;
    };
    const Case cases[] = {
        {"sounds/engine-test/beep", 0.1f, 48000, 1},
        {"sounds/engine-test/hum", 0.2f, 48000, 2},
        {"sounds/engine-test/tone", 0.3f, 44100, 1},  // Ogg Vorbis
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto clip = Assets::Load<AudioClip>(c.path);
        ASSERT_TRUE(clip);
        EXPECT_NEAR(clip->length(), c.length, 1e-4);
        EXPECT_EQ(clip->frequency(), c.frequency);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->name(), c.path);
    }
    // Capturing starts after the good clips, so the count of three below covers just the refusals:
    // a file of the wrong format, a missing file and a path that climbs out of the assets, one
    // error line each.
    LogCapture capture;
    EXPECT_FALSE(Assets::Load<AudioClip>("sounds/engine-test/broken"));
    EXPECT_TRUE(capture.ContainsError("broken.wav\" is not a WAV or Ogg Vorbis file"));
    EXPECT_FALSE(Assets::Load<AudioClip>("sounds/engine-test/nothing-here"));
    EXPECT_TRUE(capture.ContainsError("no sound \"sounds/engine-test/nothing-here\""));
    EXPECT_FALSE(Assets::Load<AudioClip>("../secrets"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 3);
}

// Long files, written by the test: their lengths come from the first and last bytes, and the layouts
// where those are not enough (a long chunk before the samples, pages without a granule at the end) still
// read right.
class AudioFileTest : public SceneDataTest {
protected:
    // Opens in silent mode, which is enough for reading lengths; a test that needs channels or the
    // stream calls Audio::Open again.
    void SetUp() override {
        SceneDataTest::SetUp();
        InstallAudio();
        ASSERT_FALSE(Audio::Open({.silent = true}));
    }

    // Lowest byte first, as RIFF and Ogg store numbers: 48000 is 0xBB80 and becomes 80 BB 00 00.
    // Each char cast keeps just the low eight bits.
    static std::string U32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
    // The declared size goes into the header while `actual` zero bytes follow, so a file cut short
    // can be made by declaring more than is written.
    static std::string Chunk(const char* id, uint32_t declared, size_t actual) { return id + U32(declared) + std::string(actual, '\0'); }
    // 48 kHz mono 16-bit: 96000 bytes a second.
    static std::string Wav(const std::string& chunks) {
        // The sixteen bytes after the size are format tag 1 (PCM), one channel, the sample rate,
        // the bytes per second, two bytes per sample frame and 16 bits per sample.
        std::string fmt = "fmt " + U32(16) + std::string{1, 0, 1, 0} + U32(48000) + U32(96000) + std::string{2, 0, 16, 0};
        // The RIFF size counts what follows it: four bytes for "WAVE", 24 for the fmt chunk, then
        // the other chunks. The format tag therefore stands at byte 20 of the file: twelve bytes
        // of RIFF header, then eight of chunk id and size.
        return "RIFF" + U32(uint32_t(4 + fmt.size() + chunks.size())) + "WAVE" + fmt + chunks;
    }
    // A page header with its granule, then one segment of `body` bytes.
    static std::string OggPage(uint64_t granule, const std::string& body) {
        std::string page = "OggS";
        page += std::string{0, 0};
        // The granule position takes eight bytes, lowest first. On the last page of a Vorbis
        // stream it is the number of samples up to there, which is what a length can be read from.
        for (int b = 0; b < 8; ++b) page += char(granule >> (8 * b));
        // Zeros stand in the fields for stream serial number, page sequence number and checksum.
        page += std::string(12, '\0');
        page += char(1);
        // One segment entry holds at most 255, and 255 itself means that the packet goes on in the
        // next entry. The bodies used here are 30 bytes and 1 byte, well below that.
        page += char(body.size() > 255 ? 255 : body.size());
        return page + body;
    }
    // The first Vorbis packet: type 1, the word "vorbis", version 0, two channels, 44100 Hz, then
    // 14 bytes for bitrates, block sizes and framing. Without its sample rate a granule could not
    // be turned into seconds.
    static std::string OggIdentification() {
        std::string id = std::string{1} + "vorbis" + U32(0) + char(2) + U32(44100) + std::string(14, '\0');
        return OggPage(0, id);
    }
};

TEST_F(AudioFileTest, LongFilesReadTheirLengthFromTheirEnds) {
    // All bits set is Ogg's mark for a page on which no packet ends, so it must not be taken for a
    // sample count.
    const uint64_t noGranule = ~uint64_t(0);
    struct Case {
        const char* name;
        std::string bytes;
        float length;
    };
    // WAV lengths are sample bytes over 96000 a second: 480000 gives 5 s. The truncated file
    // declares 960000, or 10 s, but holds 192000, so 2 s. In the tagged file the 200000 bytes of
    // LIST must be skipped to find the 96000 of data. Ogg lengths are the last usable granule over
    // 44100: 441000 gives 10 s, and 88200 gives 2 s although that page lies over 200000 bytes
    // before the end.
    const Case cases[] = {
        {"long.wav", Wav(Chunk("data", 480000, 480000)), 5.0f},
        {"truncated.wav", Wav(Chunk("data", 960000, 192000)), 2.0f},  // only the bytes that are there count
        {"tagged.wav", Wav(Chunk("LIST", 200000, 200000) + Chunk("data", 96000, 96000)), 1.0f},
        {"music.ogg", OggIdentification() + std::string(300000, '\0') + OggPage(441000, "x"), 10.0f},
        {"open-end.ogg", OggIdentification() + OggPage(88200, "x") + std::string(200000, '\0') + OggPage(noGranule, "x"), 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAsset(std::string("sounds/") + c.name, c.bytes);
        std::string path = std::string("sounds/") + c.name;
        // Clips are loaded without their extension, so the path is cut at its first dot; the names
        // in the table must hold no other dot.
        auto clip = Assets::Load<AudioClip>(path.substr(0, path.find('.')));
        ASSERT_TRUE(clip);
        EXPECT_NEAR(clip->length(), c.length, 1e-4);
    }
    LogCapture capture;
    // Large, but with neither "RIFF" nor "OggS" at its start, so size alone must not get a file
    // accepted.
    WriteAsset("sounds/noise.wav", std::string(300000, 'x'));
    EXPECT_FALSE(Assets::Load<AudioClip>("sounds/noise"));
    EXPECT_TRUE(capture.ContainsError("noise.wav\" is not a WAV or Ogg Vorbis file"));
}

// Loading reads headers only: the samples are decoded at a clip's first play on channels, once, and
// never for the music stream; a file whose header reads but whose samples do not is refused at its
// first play with one log line.
TEST_F(AudioFileTest, SamplesAreDecodedAtTheFirstPlayOnChannelsAndNeverForTheMusicStream) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Replaces the silent mode from SetUp: the counts below need real channels and a real stream.
    ASSERT_TRUE(Audio::Open());
    WriteAsset("sounds/tune.wav", Wav(Chunk("data", 96000, 96000)));
    std::string oddBytes = Wav(Chunk("data", 9600, 9600));
    // Only the tag changes, so the header still gives a length and the clip loads; the failure can
    // show up no earlier than decoding.
    oddBytes[20] = 0x55;  // a format tag that is not PCM
    WriteAsset("sounds/odd.wav", oddBytes);
    auto speaker = [](const char* group) {
        auto* source = GameObject::Create(group)->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->outputAudioMixerGroup = group;
        return source;
    };
    AudioSource* music = speaker("Music");
    AudioSource* effects = speaker("SoundEffects");
    // The counter may already hold decodes from earlier tests in the same process, so the checks
    // use differences from this reading.
    const uint64_t before = Audio::clipsDecoded();

    music->clip = AssetRef<AudioClip>("sounds/tune");
    auto odd = Assets::Load<AudioClip>("sounds/odd");
    ASSERT_TRUE(music->clip.get() && odd);
    EXPECT_EQ(Audio::clipsDecoded(), before);
    music->Play();
    EXPECT_TRUE(music->isPlaying());
    // The stream plays the file without a decode of the whole clip, so the counter has not moved.
    EXPECT_EQ(Audio::clipsDecoded(), before);

    effects->PlayOneShot(music->clip.get());
    effects->PlayOneShot(music->clip.get());
    EXPECT_EQ(effects->playingSounds(), 2);
    // Two overlapping sounds share one decoded copy: the first play decodes, the second reuses it.
    EXPECT_EQ(Audio::clipsDecoded(), before + 1);

    LogCapture capture;
    effects->PlayOneShot(odd.get());
    effects->PlayOneShot(odd.get());
    EXPECT_EQ(effects->playingSounds(), 2);
    // Both plays are refused and neither adds a sound, but the failure is remembered, so the
    // second one logs nothing.
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.ContainsError("cannot decode \"" + (root / "assets/sounds/odd.wav").string()));
    Audio::Open({.silent = true});
}

TEST_F(AudioTest, WithoutDeviceIsPlayingFollowsTheClipLengthOnTheEngineClock) {
    OpenSilent();
    AudioSource* once = MakeSource("sounds/engine-test/beep");  // 0.1 s
    AudioSource* looping = MakeSource("sounds/engine-test/beep");
    looping->loop = true;
    once->Play();
    looping->Play();
    EXPECT_TRUE(once->isPlaying());
    // Five frames at 60 a second stay short of the 0.1 s clip; two more pass it.
    Engine::RunFrames(5);  // 0.083 s
    EXPECT_TRUE(once->isPlaying());
    Engine::RunFrames(2);  // 0.117 s
    EXPECT_FALSE(once->isPlaying());
    // Ten times the clip's length, so only the loop flag can explain that it still plays.
    Engine::RunSeconds(1);
    EXPECT_TRUE(looping->isPlaying());
    looping->Stop();
    EXPECT_FALSE(looping->isPlaying());

    // The clock is unscaled: a paused game does not hold a sound forever.
    Time::SetTimeScale(0);
    once->Play();
    // Seven frames are 0.117 s of unscaled time, enough to end the beep although scaled time
    // stands still.
    Engine::RunFrames(7);
    EXPECT_FALSE(once->isPlaying());
    Time::SetTimeScale(1);
}

TEST_F(AudioTest, OnTheDummyDeviceAFinishedClipStopsPlayingAndItsChannelsNextSoundIsNotMistakenForIt) {
    OpenDummyDevice();
    AudioSource* first = MakeSource("sounds/engine-test/beep");  // 0.1 s
    first->Play();
    Engine::Step(1.0f / 60);
    EXPECT_TRUE(first->isPlaying());
    double took = RunRealTimeUntil([&] { return !first->isPlaying(); });
    // A timeout returns -1 and fails here. The lower bound below is half the clip's length, which
    // leaves room for the device's buffering.
    ASSERT_GT(took, 0) << "a 0.1 s clip still plays after 2 s";
    EXPECT_GT(took, 0.05);  // it really played, it was not dropped
    RecordProperty("beep_finished_after_ms", static_cast<int>(took * 1000));

    // The next sound takes the channel the first one used; the first must stay finished.
    AudioSource* second = MakeSource("sounds/engine-test/hum");
    second->loop = true;
    second->Play();
    Engine::Step(1.0f / 60);
    EXPECT_TRUE(second->isPlaying());
    EXPECT_FALSE(first->isPlaying());
    // A looping clip keeps playing past its length until stopped.
    EXPECT_LT(RunRealTimeUntil([&] { return !second->isPlaying(); }, 0.5), 0);
    second->Stop();
    EXPECT_FALSE(second->isPlaying());
}

TEST_F(AudioTest, OneShotsOverlapAndLeaveTheOwnClipAlone) {
    OpenDummyDevice();
    AudioSource* source = MakeSource(nullptr);
    auto beep = Assets::Load<AudioClip>("sounds/engine-test/beep");
    auto hum = Assets::Load<AudioClip>("sounds/engine-test/hum");
    ASSERT_TRUE(beep && hum);
    // Read after both clips are loaded and before the first play, so the difference counts just
    // the two one-shots.
    uint64_t before = Audio::soundsStarted();
    source->PlayOneShot(beep.get());
    source->PlayOneShot(hum.get(), 0.5f);
    EXPECT_EQ(Audio::soundsStarted() - before, 2u);
    EXPECT_EQ(source->playingSounds(), 2);
    EXPECT_TRUE(source->isPlaying());
    // isPlaying covers one-shots too, while isPlayingClip looks at the source's own clip, which
    // stays empty here.
    EXPECT_FALSE(source->isPlayingClip());
    EXPECT_TRUE(source->clip.empty());

    source->Stop();
    EXPECT_FALSE(source->isPlaying());

    // A one-shot on a source that plays its own looping clip does not cut it, and when a burst of
    // effects fills every channel the oldest one-shots give way, never the loop.
    AudioSource* loopSource = MakeSource("sounds/engine-test/hum");
    loopSource->loop = true;
    loopSource->Play();
    loopSource->PlayOneShot(beep.get());
    EXPECT_EQ(loopSource->playingSounds(), 2);
    for (int i = 0; i < 40; ++i) source->PlayOneShot(hum.get());
    // Together the loop, the beep and 40 hums ask for 42 sounds, but 30 fit. Twelve one-shots give
    // way, the beep first and then the eleven oldest hums, which leaves the loop and 29 hums.
    EXPECT_EQ(source->playingSounds() + loopSource->playingSounds(), 30);
    EXPECT_TRUE(loopSource->isPlayingClip());
    EXPECT_EQ(loopSource->playingSounds(), 1) << "its beep was the oldest one-shot";
    RunRealTimeUntil([&] { return source->playingSounds() == 0; });
    EXPECT_TRUE(loopSource->isPlayingClip());
}

TEST_F(AudioTest, DecibelsBecomeMixerChannelVolumes) {
    struct Case {
        float volume;
        float decibels;
        int mix;
    };
    // The volume is 128 * volume * 10^(dB / 20), rounded and held to 0..128. At -20 dB that is
    // 12.8, so 13; at -40 dB 1.28, so 1; at -60 dB 0.128, so 0. Half volume at +6 dB gives 127.7
    // and rounds to 128, while +20 dB would give 1280 and is capped.
    const Case table[] = {
        {1, 0, 128}, {1, -6, 64}, {1, -20, 13}, {1, -40, 1}, {1, -60, 0}, {1, -80, 0},
        {1, -200, 0}, {0.5f, 0, 64}, {0.5f, 6, 128}, {1, 20, 128}, {0, 0, 0},
    };
    for (const Case& c : table)
        EXPECT_EQ(AudioMixer::MixVolume(c.volume, c.decibels), c.mix) << c.volume << " at " << c.decibels << " dB";

    // The same figures reach the real channels, for sounds already playing and for new ones.
    OpenDummyDevice();
    AudioSource* effect = MakeSource("sounds/engine-test/hum");
    AudioSource* music = MakeSource("sounds/engine-test/hum", "Music");
    effect->loop = music->loop = true;
    effect->Play();
    music->Play();
    AudioMixer& mixer = AudioMixer::Main();
    // Both sources loop so that they are still playing at each level. The last one, -80 dB, stays
    // set on purpose for the source started after the loop.
    for (float dB : {0.0f, -6.0f, -20.0f, -80.0f}) {
        ASSERT_TRUE(mixer.SetFloat("soundEffectsVolume", dB));
        EXPECT_EQ(effect->mixVolume(), AudioMixer::MixVolume(1, dB)) << dB;
        EXPECT_EQ(music->mixVolume(), 128) << "music is another group";
    }
    AudioSource* late = MakeSource("sounds/engine-test/hum");
    late->loop = true;
    late->SetVolume(0.5f);
    late->Play();
    EXPECT_EQ(late->mixVolume(), 0);  // still muted
    mixer.SetFloat("soundEffectsVolume", 0);
    // Raising the group back to 0 dB reaches a sound that started muted: half of 128 is 64.
    EXPECT_EQ(late->mixVolume(), 64);
    ASSERT_TRUE(mixer.SetFloat("musicVolume", -80));
    EXPECT_EQ(music->mixVolume(), 0);

    float read = 1;
    EXPECT_TRUE(mixer.GetFloat("musicVolume", read));
    EXPECT_EQ(read, -80);
    mixer.SetFloat("musicVolume", -300);  // clamped to silent
    mixer.GetFloat("musicVolume", read);
    EXPECT_EQ(read, -80);

    LogCapture capture;
    // An unknown parameter name is refused by both calls, with one error line each.
    EXPECT_FALSE(mixer.SetFloat("masterVolume", 0));
    EXPECT_FALSE(mixer.GetFloat("masterVolume", read));
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);

    // Engine::Reset ends the run: the next one starts at 0 dB.
    Engine::Reset();
    mixer.GetFloat("musicVolume", read);
    EXPECT_EQ(read, 0);
    // Loading the mixer by its asset path must give the same object as Main(), or volumes set
    // through one would not reach the other.
    EXPECT_EQ(Assets::Load<AudioMixer>(AudioMixer::kAssetPath).get(), &mixer);
}

TEST_F(AudioTest, MusicStreamsAndANewStreamEndsThePrevious) {
    OpenDummyDevice();
    AudioSource* opening = MakeSource("sounds/engine-test/tone", "Music");  // 0.3 s Ogg
    AudioSource* main = MakeSource("sounds/engine-test/hum", "Music");
    main->loop = true;
    opening->Play();
    Engine::Step(1.0f / 60);
    EXPECT_TRUE(opening->isPlaying());
    double took = RunRealTimeUntil([&] { return !opening->isPlaying(); });
    // Half the clip's 0.3 s is the lower bound, and a timeout's -1 fails it as well.
    ASSERT_GT(took, 0.15) << "the opening clip should play for about 0.3 s";
    RecordProperty("ogg_stream_finished_after_ms", static_cast<int>(took * 1000));
    main->Play();
    Engine::Step(1.0f / 60);
    EXPECT_TRUE(main->isPlaying());
    // There is one music stream, so starting a clip on it ends the looping one, which would
    // otherwise play on for good.
    opening->Play();  // takes the stream over
    Engine::Step(1.0f / 60);
    EXPECT_FALSE(main->isPlaying());
    EXPECT_TRUE(opening->isPlaying());
}

TEST_F(AudioTest, DisablingOrDestroyingASourceSilencesIt) {
    OpenDummyDevice();
    AudioSource* source = MakeSource("sounds/engine-test/hum");
    source->loop = true;
    source->playOnAwake = true;
    // MakeSource switched playOnAwake off, so nothing played when the component was added.
    // Disabling and enabling it again makes the new setting count.
    source->SetEnabled(false);
    source->SetEnabled(true);  // playOnAwake: plays when enabled
    EXPECT_TRUE(source->isPlaying());
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    LogCapture capture;
    // An inactive source does not play and leaves one warning; activating the object afterwards
    // starts the clip again through playOnAwake.
    source->Play();  // refused while inactive
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
    source->gameObject()->SetActive(true);
    EXPECT_TRUE(source->isPlaying());

    uint64_t startsBefore = Audio::soundsStarted();
    AudioSource* other = MakeSource("sounds/engine-test/hum");
    other->loop = true;
    other->Play();
    // Destroying the first source must silence its own sound and no other. The start counter went
    // up by one, for `other`, so nothing was restarted on the way.
    Destroy(source->gameObject());
    Engine::Step(1.0f / 60);
    EXPECT_TRUE(other->isPlaying());
    EXPECT_EQ(other->playingSounds(), 1);
    EXPECT_EQ(Audio::soundsStarted() - startsBefore, 1u);
}

TEST_F(AudioTest, AnUnopenableDeviceDegradesToSilenceWithOneLogLine) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied into a string at once, because the pointer from getenv may no longer be valid after
    // setenv.
    std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture capture;
    EXPECT_FALSE(Audio::Open());
    // The environment is put back before the checks, so a failing assertion cannot leave the bad
    // driver name to later tests.
    if (saved.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    EXPECT_FALSE(Audio::deviceOpen());
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_NE(capture.Lines()[0].text.find("sound is off"), std::string::npos);

    AudioSource* source = MakeSource("sounds/engine-test/beep");
    source->Play();
    source->PlayOneShot(source->clip);
    // The clip and the one-shot are both counted although no device is open, and volumes still
    // follow the mixer.
    EXPECT_EQ(source->playingSounds(), 2);
    EXPECT_EQ(source->mixVolume(), 128);
    AudioMixer::Main().SetFloat("soundEffectsVolume", -6);
    EXPECT_EQ(source->mixVolume(), 64);
    Engine::RunSeconds(0.1f);
    EXPECT_FALSE(source->isPlaying());
    // Still the one line from Open: playing, mixing and finishing without a device add nothing to
    // the log.
    EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST_F(AudioTest, ATemplateSetsUpASourceThatPlaysOnAwake) {
    OpenSilent();
    auto tmpl = Template::Parse(R"({"name": "Lift", "components": [{"type": "AudioSource", "clip": "sounds/engine-test/hum",
        "loop": true, "volume": 0.5, "outputAudioMixerGroup": "Music"}]})",
                                "templates/Lift.json");
    ASSERT_TRUE(tmpl);
    GameObject* lift = Instantiate(tmpl.get());
    auto* source = lift->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    // The template does not mention playOnAwake, so its default starts the clip, and it already
    // plays when Instantiate returns, with no frame run.
    EXPECT_TRUE(source->isPlayingClip());
    EXPECT_EQ(source->mixVolume(), 64);
    AudioMixer::Main().SetFloat("musicVolume", -80);
    // Muting changes the volume alone. The 0.2 s clip loops on and is still playing a second
    // later.
    EXPECT_EQ(source->mixVolume(), 0);
    Engine::RunSeconds(1);
    EXPECT_TRUE(source->isPlayingClip());
}

}  // namespace
