/*
 * Turns JSON descriptions of sounds into sample buffers and WAV bytes. An effect goes from
 * ParseEffects to Render, a song from ParseSongs to RenderSong, and either result can go to
 * EncodeWav, with Downsample2 in between if half the rate is wanted. Both renderers rely on
 * RenderVoice, which adds one enveloped oscillator to a growing mix; gain and the tanh limiter
 * come after all voices are summed. Failures are reported through an empty optional and an error
 * text that names the place in the data. Nothing is carried over between calls, and each voice has
 * its own noise generator, seeded from the data.
 */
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
    // Must not be zero: the shifts and xors would keep it at zero, and Next would return -1
    // forever.
    uint32_t state;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Dividing by 2^31 maps the 32-bit state to 0..2, and subtracting 1 centres it on -1..1.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

float Envelope(const Voice& v, float t) {
    if (t < 0 || t >= v.duration) return 0;
    // A release longer than the voice is cut to the voice's length, so releaseStart cannot become
    // negative.
    float release = std::min(v.release, v.duration);
    float releaseStart = v.duration - release;
    float level;
    // With an attack of 0 this test fails at once and the voice starts at full level in the decay.
    // The decay branch is entered only when t lies between attack and attack + decay, so decay is
    // above zero where it divides. With the defaults, t = 0.03 gives 1 - 0.4 * 0.5 = 0.8.
    if (t < v.attack)
        level = v.attack > 0 ? t / v.attack : 1;
    else if (t < v.attack + v.decay)
        level = 1 - (1 - v.sustain) * ((t - v.attack) / v.decay);
    else
        level = v.sustain;
    // A short voice may reach its release before the attack or decay is over. With attack 0.1,
    // duration 0.1 and release 0.08, the release starts at 0.02 s, where the attack has only
    // reached 0.2, and falls from there; starting from the sustain level instead would make an
    // audible jump.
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

// Adds the voice to whatever mix already holds, so voices may overlap and come in any order. The
// start must not be negative, because it becomes an index into mix; ParseEffects checks this for
// effects, and in songs the start comes from a beat count that begins at 0.
void RenderVoice(const Voice& v, uint32_t seed, std::vector<float>& mix) {
    const int first = static_cast<int>(std::lround(v.start * kSampleRate));
    const int count = static_cast<int>(std::lround(v.duration * kSampleRate));
    Noise noise{seed ? seed : 1u};
    float phase = 0;
    float held = noise.Next();
    float filtered = 0;
    // Smoothing factor of the one-pole filter: each sample moves the output this fraction of the
    // way to the input. A cutoff of 1000 Hz at 48000 samples/s gives about 0.123; a factor of 1
    // passes the input through unchanged.
    const float alpha = v.lowpassHz > 0 ? 1 - std::exp(-kTwoPi * v.lowpassHz / kSampleRate) : 1;
    // The slide multiplies the pitch by equal factors in equal times, so 440 to 880 Hz passes
    // about 622 Hz at the midpoint. If either end is not positive the ratio is 1 and the pitch
    // stays at freqStart.
    const float ratio = v.freqStart > 0 && v.freqEnd > 0 ? v.freqEnd / v.freqStart : 1;
    // Only ever grows the buffer, with silence in the new part. RenderSong depends on this to
    // collect the tails that ring past the song's end.
    if (first + count > static_cast<int>(mix.size())) mix.resize(static_cast<size_t>(first + count), 0.0f);
    for (int i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float freq = v.freqStart * std::pow(ratio, v.duration > 0 ? t / v.duration : 0);
        if (v.vibratoHz > 0) freq *= 1 + v.vibratoDepth * std::sin(kTwoPi * v.vibratoHz * t);
        float previous = phase;
        // The phase is counted in cycles and accumulated sample by sample. Computing it from t
        // times the current pitch would make the wave jump whenever a slide or vibrato changes the
        // pitch.
        phase += freq / kSampleRate;
        phase -= std::floor(phase);
        float s = 0;
        switch (v.wave) {
            case Wave::Sine: s = std::sin(kTwoPi * phase); break;
            case Wave::Square: s = phase < v.duty ? 1.0f : -1.0f; break;
            case Wave::Saw: s = 2 * phase - 1; break;
            // Runs from -1 at phase 0 through 0 at 0.25 to 1 at 0.5, then back down.
            case Wave::Triangle: s = 1 - 4 * std::fabs(phase - 0.5f); break;
            case Wave::Noise:
                // A phase smaller than the one before means it wrapped. At 480 Hz that happens
                // every 100 samples, and the value is held in between.
                if (phase < previous) held = noise.Next();  // a new value each cycle: `freq` is the noise pitch
                s = held;
                break;
        }
        // The filter runs before the envelope, so it cannot smear the attack or leave sound after
        // the release has reached zero.
        filtered += alpha * (s - filtered);
        mix[static_cast<size_t>(first + i)] += filtered * v.volume * Envelope(v, t);
    }
}

// Overwrites only the fields present in the object, so the rest keep the values v came in with. On
// failure v may be partly filled and should be dropped. Numbers are checked for type, not for
// range.
bool ParseVoice(const nlohmann::json& jv, const std::string& where, Voice& v, std::string& error) {
    static const std::map<std::string, Wave> waves = {
        {"sine", Wave::Sine}, {"square", Wave::Square}, {"saw", Wave::Saw}, {"triangle", Wave::Triangle}, {"noise", Wave::Noise}};
    // Maps each JSON key to the field it fills. The pointers lead into v, so the table is built
    // anew for every call and cannot be static like the wave names.
    std::map<std::string, float*> numbers = {
        {"start", &v.start},         {"duration", &v.duration},         {"freqStart", &v.freqStart},
        {"freqEnd", &v.freqEnd},     {"volume", &v.volume},             {"attack", &v.attack},
        {"decay", &v.decay},         {"sustain", &v.sustain},           {"release", &v.release},
        {"vibratoHz", &v.vibratoHz}, {"vibratoDepth", &v.vibratoDepth}, {"lowpassHz", &v.lowpassHz},
        {"duty", &v.duty}};
    bool freqEndSet = false;
    for (auto& [key, value] : jv.items()) {
        if (key == "wave" && value.is_string() && waves.count(value.get<std::string>())) {
            v.wave = waves.at(value.get<std::string>());
        } else if (numbers.count(key) && value.is_number()) {
            *numbers[key] = value.get<float>();
            freqEndSet |= key == "freqEnd";
        } else {
            // An unknown wave name also ends here, because "wave" is not among the numeric keys.
            error = where + "/" + key + ": unknown field or wrong type";
            return false;
        }
    }
    // Without this, a voice that sets only freqStart to 880 would slide down to the default 440.
    if (!freqEndSet) v.freqEnd = v.freqStart;
    return true;
}

// Times are in beats, a beat being a quarter note. Rests are kept as events without pitches so
// that a rest at the end still counts towards the track's length.
struct NoteEvent {
    float beat;
    float beats;
    std::vector<float> freqs;  // empty: a rest
};

// Splits the text at spaces, bars and newlines and lays the notes end to end, each starting where
// the one before stops. The first bad token ends the parse with nothing returned. Blank text is
// valid and gives no events.
std::optional<std::vector<NoteEvent>> ParseNotes(const std::string& notes, std::string& error) {
    std::vector<NoteEvent> events;
    float beat = 0;
    size_t pos = 0;
    while (pos < notes.size()) {
        while (pos < notes.size() && (notes[pos] == ' ' || notes[pos] == '|' || notes[pos] == '\n')) ++pos;
        if (pos >= notes.size()) break;
        size_t end = notes.find_first_of(" |\n", pos);
        std::string token = notes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? notes.size() : end;
        size_t slash = token.find('/');
        if (slash == std::string::npos) {
            error = "note \"" + token + "\" has no length (write e.g. C4/4)";
            return std::nullopt;
        }
        std::string pitch = token.substr(0, slash);
        std::string length = token.substr(slash + 1);
        bool dotted = !length.empty() && length.back() == '.';
        if (dotted) length.pop_back();
        int division = 0;
        for (char c : length) {
            // Checking the size before the next digit is added keeps the number below 650, so a
            // long row of digits cannot overflow. An empty length or a stray character leaves or
            // sets 0, which is refused below.
            if (c < '0' || c > '9' || division > 64) {
                division = 0;
                break;
            }
            division = division * 10 + (c - '0');
        }
        if (division <= 0 || division > 64) {
            error = "note \"" + token + "\" has a bad length";
            return std::nullopt;
        }
        // A length of 4 is one beat, 8 is half a beat, and "2." is 2 * 1.5 = 3 beats.
        NoteEvent ev{beat, 4.0f / static_cast<float>(division) * (dotted ? 1.5f : 1.0f), {}};
        if (pitch != "r") {
            size_t start = 0;
            // The bound includes the end of the text on purpose: "C4+" leads to one more pass with
            // an empty name, which NoteFrequency refuses, so a dangling plus is an error rather
            // than ignored.
            while (start <= pitch.size()) {
                size_t plus = pitch.find('+', start);
                std::string one = pitch.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
                auto f = NoteFrequency(one);
                if (!f) {
                    error = "note \"" + token + "\" has a bad pitch";
                    return std::nullopt;
                }
                ev.freqs.push_back(*f);
                if (plus == std::string::npos) break;
                start = plus + 1;
            }
        }
        beat += ev.beats;
        events.push_back(std::move(ev));
    }
    return events;
}

}  // namespace

// Accepts a capital letter A to G, at most one # or b, and one octave digit 0 to 8, with nothing
// after it.
std::optional<float> NoteFrequency(const std::string& name) {
    static const int offsets[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2) return std::nullopt;
    char letter = name[0];
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = offsets[letter - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    // The length is compared first, so for "C#", which has no octave, the digit is never read past
    // the end.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return std::nullopt;
    int octave = name[i] - '0';
    // MIDI note number, where C4 is 60 and A4 is 69. C#3 gives 12 * 4 + 1 = 49, twenty semitones
    // below A4, or about 138.6 Hz. A flat may cross the octave: Cb4 is 59, the same as B3.
    int midi = 12 * (octave + 1) + semitone;
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

// Events follow each other without gaps, so the end of the last one is the length of the track.
std::optional<float> TrackBeats(const std::string& notes, std::string& error) {
    auto events = ParseNotes(notes, error);
    if (!events) return std::nullopt;
    return events->empty() ? 0.0f : events->back().beat + events->back().beats;
}

// Parses every track first to learn the song's length, then renders each note as a voice of its
// own, and only then wraps or fades the end. A chord becomes several voices with the same start.
std::optional<std::vector<float>> RenderSong(const Song& song, std::string& error) {
    if (song.bpm <= 0) {
        error = song.name + ": bpm must be positive";
        return std::nullopt;
    }
    const float secondsPerBeat = 60.0f / song.bpm;
    float songBeats = 0;
    std::vector<std::vector<NoteEvent>> tracks;
    for (size_t t = 0; t < song.tracks.size(); ++t) {
        auto events = ParseNotes(song.tracks[t].notes, error);
        if (!events) {
            error = song.name + ": track " + std::to_string(t) + ": " + error;
            return std::nullopt;
        }
        float beats = events->empty() ? 0.0f : events->back().beat + events->back().beats;
        // The small tolerance absorbs rounding from adding up lengths such as 1/3 beat. A shorter
        // track would leave a gap before each repeat.
        if (song.loop && t > 0 && std::fabs(beats - songBeats) > 1e-3f) {
            error = song.name + ": track " + std::to_string(t) + " lasts " + std::to_string(beats) + " beats, track 0 lasts " +
                    std::to_string(songBeats) + "; every track of a loop must be as long as the loop";
            return std::nullopt;
        }
        songBeats = std::max(songBeats, beats);
        tracks.push_back(std::move(*events));
    }
    // At 100 bpm a beat lasts 0.6 s, so 16 beats make 460800 samples. Release tails are not
    // included.
    const size_t length = static_cast<size_t>(std::lround(songBeats * secondsPerBeat * kSampleRate));
    std::vector<float> mix(length, 0.0f);
    // Counts voices across the whole song so that each note gets its own noise seed. Inserting a
    // note or track therefore changes the noise of everything rendered after it.
    uint32_t voiceIndex = 0;
    for (size_t t = 0; t < tracks.size(); ++t) {
        const Track& track = song.tracks[t];
        const float shift = std::pow(2.0f, static_cast<float>(track.transpose) / 12.0f);
        for (const NoteEvent& ev : tracks[t]) {
            for (float freq : ev.freqs) {
                Voice v = track.instrument;
                v.start = ev.beat * secondsPerBeat;
                // The note rings for its length plus the instrument's release.
                v.duration = ev.beats * secondsPerBeat + v.release;
                // Only the ratio of the instrument's two pitches matters: one written as 440 to
                // 220 drops an octave from whatever note it plays.
                float slide = v.freqStart > 0 ? v.freqEnd / v.freqStart : 1;
                v.freqStart = freq * shift;
                v.freqEnd = v.freqStart * slide;
                RenderVoice(v, song.seed * 2654435761u + ++voiceIndex * 40503u, mix);
            }
        }
    }
    // With a length of 48000, sample 48100 is added to sample 100; the remainder also handles a
    // tail longer than the loop. This must come before the limiter, so that the summed samples are
    // limited together.
    if (song.loop && mix.size() > length) {
        // Tails that ring past the end belong to the start of the next pass.
        for (size_t i = length; i < mix.size(); ++i) mix[i % length] += mix[i];
        mix.resize(length);
    }
    for (float& s : mix) s = std::tanh(s * song.gain);
    // Fades the last 10 ms (480 samples) down to zero. A loop is left alone, since a fade would be
    // heard as a dip at every repeat.
    if (!song.loop) {
        const size_t fade = std::min(mix.size() / 2, static_cast<size_t>(kSampleRate / 100));
        for (size_t i = 0; i < fade; ++i) mix[mix.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    return mix;
}

// Checks structure, field names and note text, and stops at the first problem. Tempo and equal
// track lengths in loops are checked by RenderSong. Pass in an empty error: the code tests whether
// it is empty to see if ParseVoice has already explained a failure.
std::optional<std::vector<Song>> ParseSongs(const std::string& text, std::string& error) {
    using nlohmann::json;
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
    // catches.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("songs") || !root["songs"].is_array()) {
        error = "expected an object with a \"songs\" array";
        return std::nullopt;
    }
    // Instruments may be shared by name from "instruments".
    std::map<std::string, Voice> instruments;
    // Read before any song, so a track can name an instrument wherever the two stand in the text.
    // Each track gets its own copy.
    if (root.contains("instruments")) {
        if (!root["instruments"].is_object()) {
            error = "/instruments: expected an object";
            return std::nullopt;
        }
        for (auto& [name, jv] : root["instruments"].items()) {
            Voice v;
            if (!jv.is_object() || !ParseVoice(jv, "/instruments/" + name, v, error)) {
                if (error.empty()) error = "/instruments/" + name + ": expected an object";
                return std::nullopt;
            }
            instruments[name] = v;
        }
    }
    std::vector<Song> songs;
    for (size_t i = 0; i < root["songs"].size(); ++i) {
        const json& js = root["songs"][i];
        std::string where = "/songs/" + std::to_string(i);
        if (!js.is_object() || !js.contains("name") || !js["name"].is_string()) {
            error = where + ": a song needs a \"name\"";
            return std::nullopt;
        }
        Song song;
        for (auto& [key, value] : js.items()) {
            if (key == "name" && value.is_string()) {
                song.name = value.get<std::string>();
            } else if (key == "bpm" && value.is_number()) {
                song.bpm = value.get<float>();
            } else if (key == "loop" && value.is_boolean()) {
                song.loop = value.get<bool>();
            } else if (key == "gain" && value.is_number()) {
                song.gain = value.get<float>();
            } else if (key == "seed" && value.is_number_unsigned()) {
                // Only a non-negative whole number passes; -1 or 1.0 ends in the error branch.
                song.seed = value.get<uint32_t>();
            } else if (key == "tracks" && value.is_array()) {
                for (size_t t = 0; t < value.size(); ++t) {
                    const json& jt = value[t];
                    std::string twhere = where + "/tracks/" + std::to_string(t);
                    if (!jt.is_object() || !jt.contains("instrument") || !jt.contains("notes") || !jt["notes"].is_string()) {
                        error = twhere + ": a track needs \"instrument\" and \"notes\"";
                        return std::nullopt;
                    }
                    Track track;
                    track.notes = jt["notes"].get<std::string>();
                    if (jt.contains("transpose")) {
                        if (!jt["transpose"].is_number_integer()) {
                            error = twhere + "/transpose: expected an integer";
                            return std::nullopt;
                        }
                        track.transpose = jt["transpose"].get<int>();
                    }
                    const json& ji = jt["instrument"];
                    if (ji.is_string()) {
                        auto it = instruments.find(ji.get<std::string>());
                        if (it == instruments.end()) {
                            error = twhere + "/instrument: no instrument named " + ji.get<std::string>();
                            return std::nullopt;
                        }
                        track.instrument = it->second;
                    } else if (!ji.is_object() || !ParseVoice(ji, twhere + "/instrument", track.instrument, error)) {
                        if (error.empty()) error = twhere + "/instrument: expected a name or an object";
                        return std::nullopt;
                    }
                    // Refusing other keys turns a misspelt optional field such as "transpose" into
                    // an error instead of a silently kept default.
                    for (auto& [tkey, tvalue] : jt.items()) {
                        (void)tvalue;
                        if (tkey != "instrument" && tkey != "notes" && tkey != "transpose") {
                            error = twhere + "/" + tkey + ": unknown field";
                            return std::nullopt;
                        }
                    }
                    std::string noteError;
                    // The length is not used. Parsing here reports bad notes with their song and
                    // track; RenderSong parses the text again.
                    if (!TrackBeats(track.notes, noteError)) {
                        error = twhere + "/notes: " + noteError;
                        return std::nullopt;
                    }
                    song.tracks.push_back(std::move(track));
                }
            } else {
                error = where + "/" + key + ": unknown field or wrong type";
                return std::nullopt;
            }
        }
        songs.push_back(std::move(song));
    }
    return songs;
}

// The buffer ends with the voice that stops last, and an effect without voices gives an empty one.
// Noise seeds depend on a voice's position, so appending a voice leaves the noise of the earlier
// ones unchanged.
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

// An odd last sample is dropped: five samples give two. The caller must hand the halved rate to
// EncodeWav, whose default is the full one, or the sound plays at double speed.
std::vector<float> Downsample2(const std::vector<float>& samples) {
    std::vector<float> out(samples.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = 0.5f * (samples[2 * i] + samples[2 * i + 1]);
    return out;
}

std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    // Writes the lowest byte first, as WAV requires, whatever the byte order of the machine.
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
    // Counts the bytes after this field: 4 for "WAVE", 24 for the format chunk and 8 for the data
    // chunk's header, plus the samples.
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
        // Clamping first keeps the value within 16 bits. The scale is the same for both signs, so
        // -1 becomes -32767 and 0.5 becomes 16384.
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
            // The name was read above; without this skip it would fall through to the
            // unknown-field error.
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
                    if (!ParseVoice(jv, vwhere, v, error)) return std::nullopt;
                    // Checked after parsing so that defaults count too: a voice without a duration
                    // has 0.2 s and passes. The upper limit holds one voice to 1440000 samples.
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
