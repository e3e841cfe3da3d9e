// Command-line options of the executable (the list and the script format are in docs/script.md).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    bool headless = false;
    std::filesystem::path dataDir;  // the settings store's folder; empty: the platform default
    std::filesystem::path dataRoot; // the folder of Resources/ and assets/; empty: searched (Resources.h)
    std::string scene;              // empty: the first scene of the build
    std::optional<uint64_t> seed;   // none: a fixed seed headless, a fresh one in a window
    int frames = 0;                 // stop after this many frames; 0 runs until quit
    std::filesystem::path script;
    std::filesystem::path screenshot;  // written after the last frame
    std::string language;              // empty: from the system locale
    int width = 1280;                  // window (or headless view) size in pixels
    int height = 720;
    float frameTime = 1.0f / 60.0f;    // seconds per frame when headless
    bool verbose = false;              // write debug lines to stderr too
    bool help = false;
};

struct AppOptionsResult {
    AppOptions options;
    std::string error;  // empty when the command line was good
    bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name. Every option takes its value as the next argument or
// after '=' ("--seed 7", "--seed=7").
AppOptionsResult ParseAppOptions(const std::vector<std::string>& args);
// The text --help prints.
std::string AppOptionsHelp(const std::string& programName);
