// The voice layer on SDL_mixer, the mixer's parameters, audio sources and the frame hook.
//
// Honest isPlaying: a channel is reused by later sounds, so a voice is (channel, serial of the start).
// Only the main thread starts sounds; the audio thread only ends them and, in its finished callbacks,
// pushes the channel to a queue. At the start of each frame the queue is drained and each channel that
// reported is marked done if it no longer plays: the newest start on a channel is the only one that can
// still be playing, so (serial matches && !done) is exact, and stays the same for the whole frame.
#include "engine/audio/AudioInternal.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <set>

namespace {

constexpr int kMusicStream = 1000;  // the channel number of voices on the music stream
constexpr int kSilent = 2000;       // the channel number of voices with no device
constexpr int kMusicGroupChannels = 2;

// What the latest start on a channel left behind. Serial 0 means nothing has started there since
// the device opened, and done begins as true so that such a channel does not read as playing.
struct ChannelState {
    uint64_t serial = 0;
    bool done = true;
    float volume = 0;  // source volume × one-shot scale, before the group's gain
    AudioGroup group = AudioGroup::SoundEffects;
    bool loop = false;
};

// Replaces a channel while no device is open. The end is a time on the unscaled clock and is
// ignored for loops, which last until they are stopped or cleared.
struct SilentVoice {
    uint64_t serial = 0;
    double end = 0;
    bool loop = false;
    float volume = 0;
    AudioGroup group = AudioGroup::SoundEffects;
};

struct AudioState {
    // Set by every Open, even a silent or failed one, so that EnsureOpen does not try again at
    // each sound. Closing an open device clears it.
    bool triedOpen = false;
    bool open = false;
    AudioSettings settings;
    std::vector<ChannelState> channels;
    ChannelState music;
    // Not owned. ReleaseNative clears it when that clip's native data goes, so it does not outlive
    // the music it refers to.
    const AudioClip* musicClip = nullptr;
    std::vector<SilentVoice> silent;
    // Starts at 1, which leaves 0 to mean "no voice". Neither a reset nor a reopened device
    // rewinds it, so a voice kept from earlier cannot match a newer start.
    uint64_t nextSerial = 1;
    uint64_t started = 0;
    uint64_t decoded = 0;
    // Clips are not owned here; the set lets Close free their decoded data while the mixer is
    // still open.
    std::set<AudioClip*> clips;

    // Guards only the finished list. The rest of the state is not touched by the callbacks and
    // needs no lock.
    std::mutex queueMutex;
    std::vector<int> finished;  // channel numbers; kMusicStream for the stream
};

// Never destroyed: the audio thread may still call back while static objects go away at exit.
AudioState& A() {
    static AudioState* state = new AudioState();
    return *state;
}

void SDLCALL OnChannelFinished(int channel) {
    std::lock_guard<std::mutex> lock(A().queueMutex);
    A().finished.push_back(channel);
}

void SDLCALL OnMusicFinished() {
    std::lock_guard<std::mutex> lock(A().queueMutex);
    A().finished.push_back(kMusicStream);
}

// Asks the mixer about each reported channel instead of trusting the report. If channel 5 ends and
// is started again before the drain, its old report is still queued, but Mix_Playing(5) is nonzero
// and the new sound stays not done.
void Drain() {
    auto& a = A();
    std::vector<int> finished;
    {
        std::lock_guard<std::mutex> lock(a.queueMutex);
        // The swap keeps the lock short and leaves no mixer call running while the mutex is held,
        // which the mixer's callbacks also take.
        finished.swap(a.finished);
    }
    if (!a.open) return;
    for (int ch : finished) {
        if (ch == kMusicStream)
            a.music.done = Mix_PlayingMusic() == 0;
        else if (ch >= 0 && ch < static_cast<int>(a.channels.size()))
            a.channels[ch].done = Mix_Playing(ch) == 0;
    }
}


class AudioSystem final : public EngineSystem {
public:
    int Order() const override { return -50; }
    void OnFrameStart() override {
        Drain();
        const double now = Time::unscaledTime();
        auto& s = A().silent;
        // Loops stay in the list whatever their end time says; they leave it through Stop, Close
        // or a reset.
        s.erase(std::remove_if(s.begin(), s.end(), [now](const SilentVoice& v) { return !v.loop && now >= v.end; }), s.end());
    }
    void OnReset() override {
        // Every source is gone by now; what is left is per-run state.
        if (A().open) {
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
        }
        // The halts above queued their channels through the callbacks; draining now marks them
        // done before the next run starts. The device and the decoded clips are kept.
        Drain();
        A().silent.clear();
        AudioMixer::Main().ResetParameters();
    }
};

AudioSystem& System() {
    static AudioSystem* system = new AudioSystem();
    return *system;
}

}  // namespace

// ------------------------------------------------------------------------------------------- [setup]

void InstallAudio() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Assets::RegisterLoader<AudioClip>([](const std::string& path) { return AudioClip::LoadAsset(path); });
    // A clip played on channels is kept decoded once played (16-bit samples, about its own rate); the
    // music streams from its file.
    Assets::RegisterSizer<AudioClip>([](const AudioClip& clip) -> size_t {
        constexpr float kEffectSeconds = 10;  // longer clips are music
        if (clip.length() > kEffectSeconds) return 0;
        // Samples times two bytes: a 2 s stereo clip at 44100 Hz counts as 2 × 44100 × 2 × 2 =
        // 352800 bytes. A channel count below 1 is taken as 1.
        return size_t(clip.length() * float(clip.frequency()) * float(std::max(clip.channels(), 1))) * 2;
    });
    Assets::RegisterLoader<AudioMixer>([](const std::string& path) -> std::shared_ptr<AudioMixer> {
        if (path != AudioMixer::kAssetPath) {
            Debug::LogError("AudioMixer: no mixer \"" + path + "\" (the game's mixer is \"" + AudioMixer::kAssetPath + "\")");
            return nullptr;
        }
        // The mixer is a static object, so the shared pointer gets a deleter that does nothing.
        return std::shared_ptr<AudioMixer>(&AudioMixer::Main(), [](AudioMixer*) {});
    });
    Engine::AddSystem(&System());
    ComponentRegistry::Register<AudioSource>();
}

void RegisterAudioComponents(const std::function<void(const char* typeName, AudioComponentFactory factory)>& add) {
    InstallAudio();
    add(AudioSource::kTypeName, [] { return std::make_unique<AudioSource>(); });
}

bool Audio::Open(const AudioSettings& settings) {
    InstallAudio();
    auto& a = A();
    // Closing first frees every clip's native data, which is then loaded again for the new device
    // on demand.
    if (a.open) Close();
    a.triedOpen = true;
    a.settings = settings;
    if (settings.silent) {
        Debug::Log("Audio: silent mode (no device opened)");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Debug::LogWarning(std::string("Audio: no audio subsystem (") + SDL_GetError() + "); sound is off");
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(settings.frequency, AUDIO_S16SYS, 2, settings.bufferFrames) != 0) {
        Debug::LogWarning(std::string("Audio: cannot open an audio device (") + Mix_GetError() + "); sound is off");
        // Undoes the two steps that came before, so a failed open leaves no subsystem running. The
        // module then takes the silent path because open is still false.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Keeps at least one effects channel beside the two for music, so PickChannel has a candidate
    // in either group. With 32 channels, 0 to 29 are effects and 30 to 31 are music.
    int count = std::max(kMusicGroupChannels + 1, settings.channels);
    Mix_AllocateChannels(count);
    a.channels.assign(static_cast<size_t>(count), ChannelState{});
    Mix_GroupChannels(0, count - kMusicGroupChannels - 1, static_cast<int>(AudioGroup::SoundEffects));
    Mix_GroupChannels(count - kMusicGroupChannels, count - 1, static_cast<int>(AudioGroup::Music));
    Mix_ChannelFinished(OnChannelFinished);
    Mix_HookMusicFinished(OnMusicFinished);
    a.music = ChannelState{};
    a.music.group = AudioGroup::Music;
    a.open = true;
    // Open may run many times, but the exit handler must be registered only once.
    static bool atExit = false;
    if (!atExit) {
        atExit = true;
        std::atexit([] { Audio::Close(); });
    }
    return true;
}

void Audio::Close() {
    auto& a = A();
    a.silent.clear();
    // With no device open, triedOpen keeps its value: after a silent or failed Open, a later sound
    // stays silent instead of opening a device with the defaults.
    if (!a.open) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    // Must come before Mix_CloseAudio, since chunks and music belong to the open mixer.
    // ReleaseNative does not alter the set, so the loop may call it.
    for (AudioClip* clip : a.clips) AudioBackend::ReleaseNative(*clip);
    Mix_ChannelFinished(nullptr);
    Mix_HookMusicFinished(nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    a.open = false;
    a.triedOpen = false;
    a.channels.clear();
    a.musicClip = nullptr;
    // Taken only now, after the halts: they run the finished callbacks, which lock the same mutex.
    // Clearing drops those reports so they cannot reach a device opened later.
    std::lock_guard<std::mutex> lock(a.queueMutex);
    a.finished.clear();
}

bool Audio::deviceOpen() { return A().open; }
uint64_t Audio::soundsStarted() { return A().started; }
uint64_t Audio::clipsDecoded() { return A().decoded; }

// ------------------------------------------------------------------------------------------ [voices]

namespace AudioBackend {

void EnsureOpen() {
    InstallAudio();
    if (!A().triedOpen) Audio::Open(AudioSettings{});
}

bool IsOpen() { return A().open; }

void TrackClip(AudioClip* clip) { A().clips.insert(clip); }
void UntrackClip(AudioClip* clip) { A().clips.erase(clip); }

// Frees both forms of a clip and forgets earlier failures, so the next use tries the file again.
// Calling it twice is harmless because the pointers are nulled.
void ReleaseNative(AudioClip& clip) {
    auto& n = AudioClipAccess::NativeOf(clip);
    if (A().musicClip == &clip) {
        if (A().open) Mix_HaltMusic();
        A().musicClip = nullptr;
    }
    if (n.music) Mix_FreeMusic(n.music);  // halts it if it still plays
    if (n.chunk) Mix_FreeChunk(n.chunk);  // halts the channels that play it
    n.music = nullptr;
    n.chunk = nullptr;
    n.chunkFailed = n.musicFailed = false;
}

// Decodes on the first call and returns the cached chunk afterwards. A failure is remembered, so a
// bad file is read and logged once; a closed device gives null without counting as a failure.
Mix_Chunk* ChunkOf(const AudioClip& clip) {
    auto& n = AudioClipAccess::NativeOf(clip);
    if (n.chunk || n.chunkFailed || !A().open) return n.chunk;
    // The final 1 makes the mixer close the file handle, also when decoding fails.
    n.chunk = Mix_LoadWAV_RW(SDL_RWFromFile(AudioClipAccess::FileOf(clip).string().c_str(), "rb"), 1);
    if (n.chunk) ++A().decoded;
    if (!n.chunk) {
        n.chunkFailed = true;
        Debug::LogError("AudioClip: cannot decode \"" + AudioClipAccess::FileOf(clip).string() + "\" (" + Mix_GetError() + ")");
    }
    return n.chunk;
}

Mix_Music* MusicOf(const AudioClip& clip) {
    auto& n = AudioClipAccess::NativeOf(clip);
    if (n.music || n.musicFailed || !A().open) return n.music;
    n.music = Mix_LoadMUS(AudioClipAccess::FileOf(clip).string().c_str());
    if (!n.music) {
        n.musicFailed = true;
        Debug::LogError("AudioClip: cannot stream \"" + AudioClipAccess::FileOf(clip).string() + "\" (" + Mix_GetError() + ")");
    }
    return n.music;
}

// A free channel of the group; else the one with the oldest one-shot, so a burst of effects cuts old
// effects rather than a looping sound; only when every channel loops, the oldest loop.
int PickChannel(AudioGroup group) {
    auto& a = A();
    const int count = static_cast<int>(a.channels.size());
    const int first = group == AudioGroup::Music ? count - kMusicGroupChannels : 0;
    const int end = group == AudioGroup::Music ? count : count - kMusicGroupChannels;
    int oldestShot = -1, oldestLoop = -1;
    for (int ch = first; ch < end; ++ch) {
        if (Mix_Playing(ch) == 0) return ch;
        const ChannelState& c = a.channels[static_cast<size_t>(ch)];
        int& best = c.loop ? oldestLoop : oldestShot;
        if (best < 0 || c.serial < a.channels[static_cast<size_t>(best)].serial) best = ch;
    }
    return oldestShot >= 0 ? oldestShot : oldestLoop;
}

// Starts a sound and returns the voice that identifies it, taking one of three paths: a silent
// entry, the single music stream or a mixer channel. A failed load or start returns a voice with
// serial 0, which the other functions treat as not playing.
Voice Play(const AudioClip& clip, AudioGroup group, bool loop, float volume, bool stream) {
    EnsureOpen();
    auto& a = A();
    // Taken before anything can fail, so a failed start leaves a gap in the numbers. Only the
    // order and uniqueness matter.
    const uint64_t serial = a.nextSerial++;
    if (!a.open) {
        // The clip's length stands for its playing time, so code that waits for the end of a sound
        // still gets there.
        a.silent.push_back({serial, Time::unscaledTime() + clip.length(), loop, volume, group});
        ++a.started;
        return {kSilent, serial};
    }
    const float dB = AudioMixer::Main().GroupDecibels(group);
    if (stream) {
        Mix_Music* music = MusicOf(clip);
        if (!music) return {};
        Mix_VolumeMusic(AudioMixer::MixVolume(volume, dB));
        // The loop arguments differ: here 1 plays the music once, while Mix_PlayChannel below
        // counts extra repeats and takes 0 for once. In both, -1 repeats forever.
        if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
            Debug::LogError("AudioSource: cannot play \"" + clip.name() + "\" (" + Mix_GetError() + ")");
            return {};
        }
        // There is one stream, so a new start replaces the old one. The new serial makes the
        // previous voice stale, and its source reports that it has stopped.
        a.music = {serial, false, volume, group, loop};
        a.musicClip = &clip;
        ++a.started;
        return {kMusicStream, serial};
    }
    Mix_Chunk* chunk = ChunkOf(clip);
    if (!chunk) return {};
    const int channel = PickChannel(group);
    Mix_Volume(channel, AudioMixer::MixVolume(volume, dB));  // before it starts: no loud first buffer
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Debug::LogError("AudioSource: cannot play \"" + clip.name() + "\" (" + Mix_GetError() + ")");
        return {};
    }
    // Overwriting the serial is what retires the voice of a sound that was cut to free this
    // channel.
    a.channels[static_cast<size_t>(channel)] = {serial, false, volume, group, loop};
    ++a.started;
    return {channel, serial};
}

namespace {
SilentVoice* FindSilent(const Voice& v) {
    for (auto& s : A().silent)
        if (s.serial == v.serial) return &s;
    return nullptr;
}
// Finds the record behind a voice, or null once the voice is stale. If voice {5, 12} is asked
// about after serial 19 started on channel 5, the result is null, so its old owner cannot stop the
// new sound or change its volume.
ChannelState* StateOf(const Voice& v) {
    auto& a = A();
    if (!a.open || v.serial == 0) return nullptr;
    ChannelState* state = nullptr;
    if (v.channel == kMusicStream)
        state = &a.music;
    else if (v.channel >= 0 && v.channel < static_cast<int>(a.channels.size()))
        state = &a.channels[static_cast<size_t>(v.channel)];
    return state && state->serial == v.serial ? state : nullptr;
}
}  // namespace

bool IsPlaying(const Voice& v) {
    if (v.serial == 0) return false;
    if (v.channel == kSilent) {
        const SilentVoice* s = FindSilent(v);
        // The time is compared as well because an ended entry stays in the list until the next
        // frame start removes it.
        return s && (s->loop || Time::unscaledTime() < s->end);
    }
    const ChannelState* state = StateOf(v);
    return state && !state->done;
}

void Stop(const Voice& v) {
    if (v.channel == kSilent) {
        auto& s = A().silent;
        s.erase(std::remove_if(s.begin(), s.end(), [&](const SilentVoice& x) { return x.serial == v.serial; }), s.end());
        return;
    }
    ChannelState* state = StateOf(v);
    // A stale or ended voice is left alone; halting by channel number without this check could cut
    // another source's sound.
    if (!state || state->done) return;
    if (v.channel == kMusicStream)
        Mix_HaltMusic();
    else
        Mix_HaltChannel(v.channel);
    Drain();  // the halt reported synchronously: isPlaying is false at once
    state->done = true;
}

void SetVolume(const Voice& v, float volume) {
    if (v.channel == kSilent) {
        if (SilentVoice* s = FindSilent(v)) s->volume = volume;
        return;
    }
    ChannelState* state = StateOf(v);
    if (!state) return;
    // Stored without the group's gain, so ApplyGroupVolume can work out the result again when the
    // group changes.
    state->volume = volume;
    int mix = AudioMixer::MixVolume(volume, AudioMixer::Main().GroupDecibels(state->group));
    if (v.channel == kMusicStream)
        Mix_VolumeMusic(mix);
    else
        Mix_Volume(v.channel, mix);
}

int MixVolumeOf(const Voice& v) {
    if (!IsPlaying(v)) return -1;
    if (v.channel == kSilent) {
        // Not null here: IsPlaying has just found this entry.
        const SilentVoice* s = FindSilent(v);
        return AudioMixer::MixVolume(s->volume, AudioMixer::Main().GroupDecibels(s->group));
    }
    // A volume of -1 asks the mixer for the current value without changing it.
    return v.channel == kMusicStream ? Mix_VolumeMusic(-1) : Mix_Volume(v.channel, -1);
}

// Brings sounds that are already playing in line with a changed group level. Silent voices need no
// update because MixVolumeOf computes theirs when asked.
void ApplyGroupVolume(AudioGroup group) {
    auto& a = A();
    if (!a.open) return;
    const float dB = AudioMixer::Main().GroupDecibels(group);
    for (size_t ch = 0; ch < a.channels.size(); ++ch) {
        const ChannelState& c = a.channels[ch];
        if (c.serial != 0 && c.group == group) Mix_Volume(static_cast<int>(ch), AudioMixer::MixVolume(c.volume, dB));
    }
    if (a.music.group == group && a.music.serial != 0) Mix_VolumeMusic(AudioMixer::MixVolume(a.music.volume, dB));
}

}  // namespace AudioBackend

// ------------------------------------------------------------------------------------------- [mixer]

namespace {
constexpr float kMinDecibels = -80.0f;
constexpr float kMaxDecibels = 20.0f;
struct Parameter {
    const char* name;
    AudioGroup group;
};
constexpr Parameter kParameters[] = {{"soundEffectsVolume", AudioGroup::SoundEffects}, {"musicVolume", AudioGroup::Music}};
}  // namespace

AudioMixer& AudioMixer::Main() {
    static AudioMixer mixer;
    return mixer;
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
    for (const Parameter& p : kParameters) {
        if (name != p.name) continue;
        // Handled before the clamp, since std::clamp lets NaN through; it becomes the silent end
        // of the range.
        if (std::isnan(decibels)) decibels = kMinDecibels;
        _decibels[static_cast<int>(p.group)] = std::clamp(decibels, kMinDecibels, kMaxDecibels);
        AudioBackend::ApplyGroupVolume(p.group);
        return true;
    }
    Debug::LogError("AudioMixer: no exposed parameter \"" + std::string(name) + "\"");
    return false;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
    for (const Parameter& p : kParameters) {
        if (name != p.name) continue;
        decibels = _decibels[static_cast<int>(p.group)];
        return true;
    }
    Debug::LogError("AudioMixer: no exposed parameter \"" + std::string(name) + "\"");
    return false;
}

float AudioMixer::GroupDecibels(AudioGroup group) const { return _decibels[static_cast<int>(group)]; }

// Applies each group as well as zeroing it, so the mixer's channels follow at once.
void AudioMixer::ResetParameters() {
    for (const Parameter& p : kParameters) {
        _decibels[static_cast<int>(p.group)] = 0;
        AudioBackend::ApplyGroupVolume(p.group);
    }
}

float AudioMixer::DecibelsToGain(float decibels) {
    // Written as a negated comparison so that NaN gives 0 along with -80 and anything below.
    if (!(decibels > kMinDecibels)) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

// Scales to the mixer's range of 0 to 128. A volume of 1 at -20 dB gives 128 × 0.1 = 12.8, rounded
// to 13; 0.5 at +20 dB gives 640, capped at 128. The volume is limited to 1 before the gain is
// applied, and zero, negative or NaN volumes give 0.
int AudioMixer::MixVolume(float volume, float decibels) {
    if (!(volume > 0)) return 0;
    float v = 128.0f * std::min(volume, 1.0f) * DecibelsToGain(decibels);
    return static_cast<int>(std::lround(std::min(v, 128.0f)));
}

// Leaves the output untouched for an unknown name; AudioSource::Group relies on this to keep its
// default.
bool AudioMixer::GroupByName(std::string_view name, AudioGroup& group) {
    if (name == "SoundEffects") {
        group = AudioGroup::SoundEffects;
        return true;
    }
    if (name == "Music") {
        group = AudioGroup::Music;
        return true;
    }
    return false;
}

// ------------------------------------------------------------------------------------------ [source]

AudioGroup AudioSource::Group() const {
    AudioGroup group = AudioGroup::SoundEffects;
    if (!AudioMixer::GroupByName(outputAudioMixerGroup, group) && !_warnedGroup) {
        // Logged once per source. The flag is not cleared, so a second bad name on the same source
        // also falls back, without a line.
        _warnedGroup = true;
        Debug::LogError("AudioSource on \"" + (gameObject() ? gameObject()->name : std::string("?")) + "\": no mixer group \"" +
                        outputAudioMixerGroup + "\"; using SoundEffects");
    }
    return group;
}

void AudioSource::SetVolume(float value) {
    _volume = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    AudioBackend::SetVolume(_main, _volume);
    // One-shots keep their own scale: at source volume 0.5, a shot started with scale 0.6 now
    // plays at 0.3.
    for (auto& [voice, scale] : _oneShots) AudioBackend::SetVolume(voice, _volume * scale);
}

void AudioSource::Play() {
    // Comes before the checks, so calling Play with no clip, or while disabled, still ends the
    // current sound. One-shots are not touched.
    AudioBackend::Stop(_main);
    _main = {};
    const AudioClip* c = clip.get();
    if (!c) return;
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("AudioSource on \"" + (gameObject() ? gameObject()->name : std::string("?")) +
                          "\": cannot play while disabled or inactive");
        return;
    }
    AudioGroup group = Group();
    // Streaming is chosen by group, not by clip length: on Music the own clip takes the single
    // stream, and so replaces another source's music.
    _main = AudioBackend::Play(*c, group, loop, _volume, group == AudioGroup::Music);
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
    if (!oneShot) return;
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("AudioSource on \"" + (gameObject() ? gameObject()->name : std::string("?")) +
                          "\": cannot play while disabled or inactive");
        return;
    }
    // Drops ended shots before adding one, which keeps the list from growing on a source that only
    // ever fires one-shots.
    PruneOneShots();
    // Scales above 1 are allowed and can offset a low source volume: 0.5 × 2 plays at full.
    // MixVolume limits the product to 1.
    float scale = std::isnan(volumeScale) ? 0.0f : std::max(0.0f, volumeScale);
    // Never streamed, even on Music, where it uses one of the two music channels and leaves the
    // stream running.
    Voice voice = AudioBackend::Play(*oneShot, Group(), false, _volume * scale, false);
    // A start that failed has serial 0 and is not kept.
    if (voice.serial != 0) _oneShots.emplace_back(voice, scale);
}

void AudioSource::Stop() {
    AudioBackend::Stop(_main);
    _main = {};
    for (auto& [voice, scale] : _oneShots) AudioBackend::Stop(voice);
    _oneShots.clear();
}

// Const because the queries call it; the list is mutable, and removing ended voices does not
// change what a caller can observe.
void AudioSource::PruneOneShots() const {
    _oneShots.erase(std::remove_if(_oneShots.begin(), _oneShots.end(), [](const auto& v) { return !AudioBackend::IsPlaying(v.first); }),
                    _oneShots.end());
}

bool AudioSource::isPlaying() const {
    if (AudioBackend::IsPlaying(_main)) return true;
    PruneOneShots();
    return !_oneShots.empty();
}

bool AudioSource::isPlayingClip() const { return AudioBackend::IsPlaying(_main); }

int AudioSource::mixVolume() const { return AudioBackend::MixVolumeOf(_main); }

void AudioSource::VisitFields(FieldVisitor& v) {
    v.Field("clip", clip);
    v.Field("loop", loop);
    v.Field("playOnAwake", playOnAwake);
    v.Field("outputAudioMixerGroup", outputAudioMixerGroup);
    // Goes through a local so that a loaded value passes SetVolume, which clamps it and updates
    // playing sounds. When writing, the field is only read.
    float vol = _volume;
    v.Field("volume", vol);
    if (v.reading()) SetVolume(vol);
}

void AudioSource::OnEnable() {
    InstallAudio();
    if (playOnAwake && !clip.empty()) Play();
}

// Destruction may follow a disable; the second Stop then finds an empty voice and no one-shots,
// and does nothing.
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

int AudioSource::playingSounds() const {
    PruneOneShots();
    return static_cast<int>(_oneShots.size()) + (AudioBackend::IsPlaying(_main) ? 1 : 0);
}
