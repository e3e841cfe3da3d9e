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

}  // namespace SoundSynth
