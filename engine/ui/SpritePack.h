// The PNG sprites under assets/ decoded once at build time into one file, so that a first load copies
// pixels instead of inflating a PNG (most of a room's sprite loading). The build writes the build tree's
// gearkeep-sprites.pack with the SpritePack tool; `cmake --install` puts it beside the data.
//
// The PNG files stay the source. An entry is used only while its PNG still has the size and modification
// time it had when packed; a missing pack, a stale entry or a damaged pack means the PNG is decoded as
// before, with one log line per pack file (a warning only for a damaged one).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SpritePack {

// RGBA, the bottom row first (the order of our textures).
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// A PNG file's bytes decoded; nothing, with stb's reason, when they are not a readable PNG.
std::optional<Pixels> DecodePng(std::string_view bytes, std::string& reason);

// Every PNG under `assetsFolder` into the pack `out`. False, with the reason, when one does not decode
// or the file cannot be written (a half-written file is removed).
[[nodiscard]] bool Write(const std::filesystem::path& assetsFolder, const std::filesystem::path& out, std::string& error);

// The pack read by Find: <pack folder>/gearkeep-sprites.pack unless set (an empty path restores that);
// the pack folder is the build folder, or for an installed game its data root (AssetPack::Folder).
void SetFile(std::filesystem::path file);
std::filesystem::path File();
constexpr const char* kFileName = "gearkeep-sprites.pack";

// The packed pixels of `relative` (its path under assets/, "sprites/hud/Bag.png") when the pack holds
// an entry for the file `png` as it is now. The pack is opened for each sprite's pixels; its index is
// read and checked once for the file as it is (any change of the file reads it again) and forgotten
// with the asset cache (Assets::ClearCache).
std::optional<Pixels> Find(std::string_view relative, const std::filesystem::path& png);

}  // namespace SpritePack
