// SoundSynth: renders the game's sound effects and music from their data files.
//   assets/sounds/effects.json → assets/sounds/effects/<name>.wav (48 kHz)
//   assets/sounds/music.json   → assets/sounds/music/<name>.wav   (24 kHz)
#include "engine/core/Resources.h"
#include "game/tools/SoundSynth.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {
namespace fs = std::filesystem;

// One test after the write covers both failures: a file that does not open leaves the stream
// failed, and writing to a failed stream does nothing.
bool WriteWav(const fs::path& file, const std::vector<float>& samples, int rate) {
    auto bytes = SoundSynth::EncodeWav(samples, rate);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::fprintf(stderr, "SoundSynth: cannot write %s\n", file.c_str());
    return static_cast<bool>(out);
}

int Effects() {
    fs::path input = Resources::AssetPath("sounds/effects.json");
    fs::path output = Resources::AssetPath("sounds/effects");
    auto text = Resources::ReadFile(input);
    std::string error;
    // An empty result has two causes, a file that could not be read or a text that did not parse.
    // The parser alone fills error, so the message below picks its words by text.
    auto effects = text ? SoundSynth::ParseEffects(*text, error) : std::nullopt;
    if (!effects) {
        std::fprintf(stderr, "SoundSynth: %s: %s\n", input.c_str(), text ? error.c_str() : "cannot read");
        return 1;
    }
    // ofstream makes no folders, so the output folder must exist before the first WriteWav.
    fs::create_directories(output);
    for (const auto& effect : *effects) {
        auto samples = SoundSynth::Render(effect);
        if (!WriteWav(output / (effect.name + ".wav"), samples, SoundSynth::kSampleRate)) return 1;
        std::printf("effect %-26s %6.3f s\n", effect.name.c_str(), static_cast<double>(samples.size()) / SoundSynth::kSampleRate);
    }
    return 0;
}

int Music() {
    fs::path input = Resources::AssetPath("sounds/music.json");
    fs::path output = Resources::AssetPath("sounds/music");
    auto text = Resources::ReadFile(input);
    std::string error;
    auto songs = text ? SoundSynth::ParseSongs(*text, error) : std::nullopt;
    if (!songs) {
        std::fprintf(stderr, "SoundSynth: %s: %s\n", input.c_str(), text ? error.c_str() : "cannot read");
        return 1;
    }
    fs::create_directories(output);
    for (const auto& song : *songs) {
        auto samples = SoundSynth::RenderSong(song, error);
        if (!samples) {
            std::fprintf(stderr, "SoundSynth: %s\n", error.c_str());
            return 1;
        }
        // The song is rendered at kSampleRate and halved here, 48 kHz to 24 kHz. The rate handed
        // to WriteWav must be halved with it, or the file would play at the wrong pitch and
        // length.
        auto half = SoundSynth::Downsample2(*samples);
        if (!WriteWav(output / (song.name + ".wav"), half, SoundSynth::kSampleRate / 2)) return 1;
        // The length is taken from the samples before halving, hence the full rate in the
        // division.
        std::printf("music  %-26s %6.2f s%s\n", song.name.c_str(), static_cast<double>(samples->size()) / SoundSynth::kSampleRate,
                    song.loop ? " (loop)" : "");
    }
    return 0;
}
}  // namespace

// The || stops at the first failure: once Effects fails, no song is rendered.
int main() { return Effects() != 0 || Music() != 0 ? 1 : 0; }
