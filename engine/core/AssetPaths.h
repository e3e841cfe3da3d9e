// The one test of whether a path named by data (a template, a material, a level reference, a language
// code) stays inside the game's read-only folders. Every loader goes through it: a path is taken only
// when it is not empty, not absolute, has no ".." part, no backslash and no NUL, and no link on its way
// leads out of the folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

class AssetPaths {
public:
    // <data root>/assets/<relative><extension> when the path stays inside assets/; nothing otherwise.
    static std::optional<std::filesystem::path> Resolve(std::string_view relative, std::string_view extension = "");
    // The same inside another folder (Resources/ for the text resources).
    static std::optional<std::filesystem::path> ResolveIn(const std::filesystem::path& folder, std::string_view relative,
                                                          std::string_view extension = "");
    // The spelling rules alone, for references checked before their files are read.
    static bool IsContained(std::string_view relative);
};
