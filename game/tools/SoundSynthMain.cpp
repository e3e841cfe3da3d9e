// SoundSynth [effects.json] [output folder]: renders every effect of the data file to <name>.wav.
// Defaults: assets/sounds/effects.json → assets/sounds/effects/.
#include "engine/core/Resources.h"
#include "game/tools/SoundSynth.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    fs::path input = argc > 1 ? fs::path(argv[1]) : Resources::AssetPath("sounds/effects.json");
    fs::path output = argc > 2 ? fs::path(argv[2]) : Resources::AssetPath("sounds/effects");
    auto text = Resources::ReadFile(input);
    if (!text) {
        std::fprintf(stderr, "SoundSynth: cannot read %s\n", input.c_str());
        return 1;
    }
    std::string error;
    auto effects = SoundSynth::ParseEffects(*text, error);
    if (!effects) {
        std::fprintf(stderr, "SoundSynth: %s: %s\n", input.c_str(), error.c_str());
        return 1;
    }
    fs::create_directories(output);
    for (const auto& effect : *effects) {
        auto samples = SoundSynth::Render(effect);
        auto bytes = SoundSynth::EncodeWav(samples);
        fs::path file = output / (effect.name + ".wav");
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "SoundSynth: cannot write %s\n", file.c_str());
            return 1;
        }
        std::printf("%-22s %6.3f s\n", effect.name.c_str(), static_cast<double>(samples.size()) / SoundSynth::kSampleRate);
    }
    return 0;
}
