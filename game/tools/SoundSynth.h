// The game's own sound synthesiser: every effect is a few layered voices described in a data file
// (assets/sounds/effects.json), rendered deterministically to 16-bit mono WAV. Tune a sound by editing
// its numbers and running `build/SoundSynth`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace SoundSynth {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// One voice: an oscillator whose pitch slides from `freqStart` to `freqEnd` over its duration, shaped by
// an attack-decay-sustain-release envelope and an optional one-pole low-pass filter.
struct Voice {
    Wave wave = Wave::Sine;
    float start = 0;         // s after the effect begins
    float duration = 0.2f;   // s, release included
    float freqStart = 440;   // Hz
    float freqEnd = 440;     // Hz (exponential slide)
    float volume = 0.5f;     // 0..1 peak
    float attack = 0.005f;   // s
    float decay = 0.05f;     // s
    float sustain = 0.6f;    // level 0..1 after the decay
    float release = 0.08f;   // s, at the end of `duration`
    float vibratoHz = 0;     // pitch wobble rate
    float vibratoDepth = 0;  // fraction of the pitch, e.g. 0.02
    float lowpassHz = 0;     // 0: no filter
    float duty = 0.5f;       // square wave duty cycle
};

struct Effect {
    std::string name;  // file name without .wav
    float gain = 1;    // applied to the mix before the soft limiter
    uint32_t seed = 1; // noise seed: the same numbers always give the same file
    std::vector<Voice> voices;
};

constexpr int kSampleRate = 48000;

// Renders the mix of all voices; samples in -1..1 (soft-limited, never clipping).
std::vector<float> Render(const Effect& effect);
// 16-bit PCM mono WAV bytes.
std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int sampleRate = kSampleRate);

// Parses the effect list; on bad text or an unknown field returns nothing and sets `error`.
std::optional<std::vector<Effect>> ParseEffects(const std::string& json, std::string& error);

// --- music: a small note sequencer on the same voices ---

// One instrument line: notes written as "C4/4 E4/8 r/8 C4+G4/2." (name + octave, or r for a rest;
// /N is a 1/N note, a trailing dot lengthens it by half; chords joined with +; | between bars is ignored).
struct Track {
    Voice instrument;  // wave, envelope, volume, filter; pitch and timing come from the notes
    std::string notes;
    int transpose = 0;  // semitones
};

struct Song {
    std::string name;
    float bpm = 100;
    bool loop = false;  // a looping clip wraps its tails around so the seam is silent
    float gain = 1;
    uint32_t seed = 1;
    std::vector<Track> tracks;
};

// Frequency of a note name such as "A4" (440 Hz) or "C#3"; nothing for bad text.
std::optional<float> NoteFrequency(const std::string& name);
// Length of a track in beats; nothing (and `error`) for bad note text.
std::optional<float> TrackBeats(const std::string& notes, std::string& error);
// Renders the song; a looping song is exactly as long as its longest track.
std::optional<std::vector<float>> RenderSong(const Song& song, std::string& error);
std::optional<std::vector<Song>> ParseSongs(const std::string& json, std::string& error);
// Halves the sample rate (music ships at 24 kHz to keep the clips small); a pair average is the filter.
std::vector<float> Downsample2(const std::vector<float>& samples);

}  // namespace SoundSynth
