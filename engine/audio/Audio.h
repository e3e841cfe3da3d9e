// Sound: clips, audio sources and the mixer, on SDL2_mixer.
//
//   AudioSource* source = go->AddComponent<AudioSource>();
//   source->clip = AssetRef<AudioClip>("sounds/ui/Click");
//   source->Play();                                    // the source's own clip
//   source->PlayOneShot(hitClip, 0.6f);                // overlaps whatever else plays
//   AudioMixer::Main().SetFloat("soundEffectsVolume", -80);   // mutes every effect
//
// The device is opened on first use (48 kHz stereo, 32 channels). If no device can be opened the whole
// module keeps working silently: sources report isPlaying for the clip's length on the engine's unscaled
// clock, so game logic that waits for a sound to end behaves the same.
#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// ------------------------------------------------------------------------------------------ [clips]

// A sound file (WAV or Ogg Vorbis) under assets/, e.g. "sounds/ui/Click" for assets/sounds/ui/Click.wav.
// Loading reads only the header. A clip played on channels is decoded into memory at its first play;
// on the music group it streams from the file instead.
class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The asset path it was loaded from (or the name given to FromFile).
    const std::string& name() const { return _name; }
    // Seconds, from the file's header (exact for PCM WAV and Vorbis).
    float length() const { return _length; }
    int frequency() const { return _frequency; }
    int channels() const { return _channels; }

    // Reads a file; nothing (and one log line) when it is missing or not a WAV/Ogg Vorbis file.
    static std::shared_ptr<AudioClip> FromFile(const std::filesystem::path& file, std::string name);
    // The loader behind Assets::Load<AudioClip>: tries <path>.wav, then <path>.ogg.
    static std::shared_ptr<AudioClip> LoadAsset(const std::string& assetPath);

private:
    AudioClip() = default;
    friend struct AudioClipAccess;
    struct Native;
    std::string _name;
    std::filesystem::path _file;
    float _length = 0;
    int _frequency = 0;
    int _channels = 0;
    std::unique_ptr<Native> _native;
};

// ------------------------------------------------------------------------------------------ [mixer]

// Output groups of the mixer. Every source feeds one; each group's volume is an exposed parameter.
enum class AudioGroup { SoundEffects = 0, Music = 1 };

// The game's one mixer: group "SoundEffects" (parameter "soundEffectsVolume", 30 channels) and group
// "Music" (parameter "musicVolume": the music stream and 2 channels). Parameters are in decibels,
// clamped to [-80, 20]; -80 is silent. Values last for the run (Engine::Reset puts them back to 0 dB).
class AudioMixer {
public:
    static AudioMixer& Main();
    // The asset path under which templates reference the mixer.
    static constexpr const char* kAssetPath = "mixers/Main";

    // False (and a log line) for a name the mixer does not expose.
    bool SetFloat(std::string_view name, float decibels);
    bool GetFloat(std::string_view name, float& decibels) const;
    float GroupDecibels(AudioGroup group) const;
    void ResetParameters();

    // 10^(dB/20); 0 at -80 dB and below.
    static float DecibelsToGain(float decibels);
    // The SDL_mixer channel volume (0..128) of a source volume (0..1) played through a group at `decibels`.
    static int MixVolume(float volume, float decibels);
    // Group by name ("SoundEffects", "Music"); false for an unknown name.
    static bool GroupByName(std::string_view name, AudioGroup& group);

private:
    AudioMixer() = default;
    float _decibels[2] = {0, 0};
};

// ----------------------------------------------------------------------------------------- [source]

// Plays clips. `Play` plays the source's own clip (restarting it); `PlayOneShot` adds an overlapping
// sound that neither cuts nor is cut by the others. Sources on the "Music" group stream their own clip.
// Disabling or destroying the source stops everything it plays.
class AudioSource final : public Component {
public:
    static constexpr const char* kTypeName = "AudioSource";
    const char* TypeName() const override { return kTypeName; }

    AudioSource() { _receivesUpdates = false; }

    AssetRef<AudioClip> clip;
    // Read by Play; changing it while the clip plays takes effect at the next Play.
    bool loop = false;
    // Play the clip each time the source becomes enabled in an active object.
    bool playOnAwake = true;
    // "SoundEffects" or "Music".
    std::string outputAudioMixerGroup = "SoundEffects";

    float volume() const { return _volume; }
    // 0..1; applies at once to everything the source plays.
    void SetVolume(float volume);

    void Play();
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1.0f);
    void PlayOneShot(const AssetRef<AudioClip>& oneShot, float volumeScale = 1.0f) { PlayOneShot(oneShot.get(), volumeScale); }
    void Stop();
    // True while the own clip or any one-shot of this source still plays (a looping clip until Stop).
    // Updated at the start of each frame and at once by Play/Stop.
    bool isPlaying() const;
    // True while the own clip plays (one-shots not counted).
    bool isPlayingClip() const;
    // How many sounds of this source play now (own clip and one-shots).
    int playingSounds() const;

    // The volume the mixer applies now (0..128) to the own clip, or -1 when it does not play; shows the
    // effect of the group volume.
    int mixVolume() const;

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // A playing sound: a channel (or the music stream) and the serial of the start on it.
    struct Voice {
        int channel = -1;
        uint64_t serial = 0;
    };

private:
    AudioGroup Group() const;
    void PruneOneShots() const;

    float _volume = 1;
    Voice _main;
    mutable std::vector<std::pair<Voice, float>> _oneShots;  // voice, volume scale
    mutable bool _warnedGroup = false;
};

// ------------------------------------------------------------------------------------------ [setup]

struct AudioSettings {
    int frequency = 48000;
    int channels = 32;
    int bufferFrames = 1024;
    // Open no device at all (deterministic runs): everything plays silently on the engine clock.
    bool silent = false;
};

class Audio {
public:
    // Opens the device (closing an open one first). Returns false when no device could be opened; the
    // module then runs silently. Called on first use with the defaults when nobody called it.
    static bool Open(const AudioSettings& settings = {});
    // Stops every sound and closes the device (at exit; the next use opens it again).
    static void Close();
    // True while a real (or dummy-driver) device is open.
    static bool deviceOpen();
    // Sounds started since the process began (all groups); a test aid that counts real starts.
    static uint64_t soundsStarted();
    // Clips whose samples were decoded into memory since the process began; a test aid.
    static uint64_t clipsDecoded();
};

// Registers the AudioClip and AudioMixer loaders with Assets, AudioSource with the component registry
// and the audio system with the engine.
// Idempotent; every audio entry point calls it.
void InstallAudio();

// The audio component types, for the component registry of templates and scenes.
using AudioComponentFactory = std::function<std::unique_ptr<Component>()>;
void RegisterAudioComponents(const std::function<void(const char* typeName, AudioComponentFactory factory)>& add);
