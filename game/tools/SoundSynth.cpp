#include "game/tools/SoundSynth.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace SoundSynth {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// xorshift32: tiny and the same on every platform, unlike the standard distributions.
struct Noise {
    uint32_t state;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

float Envelope(const Voice& v, float t) {
    if (t < 0 || t >= v.duration) return 0;
    float release = std::min(v.release, v.duration);
    float releaseStart = v.duration - release;
    float level;
    if (t < v.attack)
        level = v.attack > 0 ? t / v.attack : 1;
    else if (t < v.attack + v.decay)
        level = 1 - (1 - v.sustain) * ((t - v.attack) / v.decay);
    else
        level = v.sustain;
    if (t >= releaseStart && release > 0) {
        // Release from wherever the envelope is when it begins.
        float atRelease = releaseStart < v.attack ? (v.attack > 0 ? releaseStart / v.attack : 1)
                          : releaseStart < v.attack + v.decay
                              ? 1 - (1 - v.sustain) * ((releaseStart - v.attack) / std::max(v.decay, 1e-6f))
                              : v.sustain;
        level = atRelease * (1 - (t - releaseStart) / release);
    }
    return std::max(0.0f, level);
}

void RenderVoice(const Voice& v, uint32_t seed, std::vector<float>& mix) {
    const int first = static_cast<int>(std::lround(v.start * kSampleRate));
    const int count = static_cast<int>(std::lround(v.duration * kSampleRate));
    Noise noise{seed ? seed : 1u};
    float phase = 0;
    float held = noise.Next();
    float filtered = 0;
    const float alpha = v.lowpassHz > 0 ? 1 - std::exp(-kTwoPi * v.lowpassHz / kSampleRate) : 1;
    const float ratio = v.freqStart > 0 && v.freqEnd > 0 ? v.freqEnd / v.freqStart : 1;
    if (first + count > static_cast<int>(mix.size())) mix.resize(static_cast<size_t>(first + count), 0.0f);
    for (int i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float freq = v.freqStart * std::pow(ratio, v.duration > 0 ? t / v.duration : 0);
        if (v.vibratoHz > 0) freq *= 1 + v.vibratoDepth * std::sin(kTwoPi * v.vibratoHz * t);
        float previous = phase;
        phase += freq / kSampleRate;
        phase -= std::floor(phase);
        float s = 0;
        switch (v.wave) {
            case Wave::Sine: s = std::sin(kTwoPi * phase); break;
            case Wave::Square: s = phase < v.duty ? 1.0f : -1.0f; break;
            case Wave::Saw: s = 2 * phase - 1; break;
            case Wave::Triangle: s = 1 - 4 * std::fabs(phase - 0.5f); break;
            case Wave::Noise:
                if (phase < previous) held = noise.Next();  // a new value each cycle: `freq` is the noise pitch
                s = held;
                break;
        }
        filtered += alpha * (s - filtered);
        mix[static_cast<size_t>(first + i)] += filtered * v.volume * Envelope(v, t);
    }
}

}  // namespace

std::vector<float> Render(const Effect& effect) {
    std::vector<float> mix;
    for (size_t i = 0; i < effect.voices.size(); ++i)
        RenderVoice(effect.voices[i], effect.seed * 2654435761u + static_cast<uint32_t>(i) * 40503u, mix);
    for (float& s : mix) s = std::tanh(s * effect.gain);
    // A 2 ms fade at both ends keeps the edges free of clicks whatever the voices do.
    const size_t fade = std::min(mix.size() / 2, static_cast<size_t>(kSampleRate / 500));
    for (size_t i = 0; i < fade; ++i) {
        float g = static_cast<float>(i) / static_cast<float>(fade);
        mix[i] *= g;
        mix[mix.size() - 1 - i] *= g;
    }
    return mix;
}

std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(static_cast<uint32_t>(sampleRate));
    put32(static_cast<uint32_t>(sampleRate * 2));
    put16(2);
    put16(16);
    tag("data");
    put32(dataBytes);
    for (float s : samples) {
        long q = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(static_cast<uint16_t>(static_cast<int16_t>(q)));
    }
    return out;
}

std::optional<std::vector<Effect>> ParseEffects(const std::string& text, std::string& error) {
    using nlohmann::json;
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("effects") || !root["effects"].is_array()) {
        error = "expected an object with an \"effects\" array";
        return std::nullopt;
    }
    static const std::map<std::string, Wave> waves = {
        {"sine", Wave::Sine}, {"square", Wave::Square}, {"saw", Wave::Saw}, {"triangle", Wave::Triangle}, {"noise", Wave::Noise}};
    std::vector<Effect> effects;
    for (size_t e = 0; e < root["effects"].size(); ++e) {
        const json& je = root["effects"][e];
        std::string where = "/effects/" + std::to_string(e);
        if (!je.is_object() || !je.contains("name") || !je["name"].is_string()) {
            error = where + ": an effect needs a \"name\"";
            return std::nullopt;
        }
        Effect effect;
        effect.name = je["name"].get<std::string>();
        for (auto& [key, value] : je.items()) {
            if (key == "name") continue;
            if (key == "gain" && value.is_number()) {
                effect.gain = value.get<float>();
            } else if (key == "seed" && value.is_number_unsigned()) {
                effect.seed = value.get<uint32_t>();
            } else if (key == "voices" && value.is_array()) {
                for (size_t i = 0; i < value.size(); ++i) {
                    std::string vwhere = where + "/voices/" + std::to_string(i);
                    const json& jv = value[i];
                    if (!jv.is_object()) {
                        error = vwhere + ": a voice is an object";
                        return std::nullopt;
                    }
                    Voice v;
                    std::map<std::string, float*> numbers = {
                        {"start", &v.start},         {"duration", &v.duration},   {"freqStart", &v.freqStart},
                        {"freqEnd", &v.freqEnd},     {"volume", &v.volume},       {"attack", &v.attack},
                        {"decay", &v.decay},         {"sustain", &v.sustain},     {"release", &v.release},
                        {"vibratoHz", &v.vibratoHz}, {"vibratoDepth", &v.vibratoDepth}, {"lowpassHz", &v.lowpassHz},
                        {"duty", &v.duty}};
                    bool freqEndSet = false;
                    for (auto& [vkey, vvalue] : jv.items()) {
                        if (vkey == "wave" && vvalue.is_string() && waves.count(vvalue.get<std::string>())) {
                            v.wave = waves.at(vvalue.get<std::string>());
                        } else if (numbers.count(vkey) && vvalue.is_number()) {
                            *numbers[vkey] = vvalue.get<float>();
                            freqEndSet |= vkey == "freqEnd";
                        } else {
                            error = vwhere + "/" + vkey + ": unknown field or wrong type";
                            return std::nullopt;
                        }
                    }
                    if (!freqEndSet) v.freqEnd = v.freqStart;
                    if (v.duration <= 0 || v.duration > 30 || v.start < 0) {
                        error = vwhere + ": duration must be in (0, 30] s and start >= 0";
                        return std::nullopt;
                    }
                    effect.voices.push_back(v);
                }
            } else {
                error = where + "/" + key + ": unknown field or wrong type";
                return std::nullopt;
            }
        }
        effects.push_back(std::move(effect));
    }
    return effects;
}

}  // namespace SoundSynth
