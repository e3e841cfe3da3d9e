// The JSON files under assets/ (templates, scenes, materials, animator controllers…) read once at build
// time into one pack of their documents in a binary form (engine/core/AssetPack.h): a first load then
// builds the document from it, without reading text, numbers or escapes, and without looking for
// repeated keys. The build writes the build tree's gearkeep-json.pack with the JsonPack tool;
// `cmake --install` puts it beside the data. The JSON files stay the source: for a file changed since,
// or a missing or damaged pack, the text is read as before (JsonText).
//
// A value: one byte of kind, then 'n' null, 'f' false, 't' true; 'i' an int64, 'u' a uint64, 'd' a
// double (8 bytes each, little-endian); 's' u32 length and the bytes; 'a' u32 count and the items; 'o'
// u32 count and the members, each a u32 key length, the key and the value.
#pragma once

#include "engine/core/AssetPack.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace JsonPack {

constexpr const char* kFileName = "gearkeep-json.pack";
constexpr AssetPack::Kind kKind{"GKJSONP1", "JSON", "JSON file", "its text"};

std::string Encode(const nlohmann::ordered_json& doc);
// The document of packed bytes: the one the text it was made from reads to. Nothing when the bytes are
// not one whole value (a kind, count or length that does not fit, nesting deeper than 256).
template <class J>
std::optional<J> Decode(std::string_view bytes);
extern template std::optional<nlohmann::json> Decode<nlohmann::json>(std::string_view);
extern template std::optional<nlohmann::ordered_json> Decode<nlohmann::ordered_json>(std::string_view);

// The document of assets/`relative` ("templates/actors/Player.json", the file `file`) from the pack while
// the file is as packed; nothing otherwise (the caller reads the text).
template <class J>
std::optional<J> Find(std::string_view relative, const std::filesystem::path& file);
extern template std::optional<nlohmann::json> Find<nlohmann::json>(std::string_view, const std::filesystem::path&);
extern template std::optional<nlohmann::ordered_json> Find<nlohmann::ordered_json>(std::string_view, const std::filesystem::path&);

// Every JSON file under `assetsFolder` but the meshes (their own pack) into the pack `out`. A file that is
// not JSON is left out (the game reads it and names the problem).
[[nodiscard]] bool Write(const std::filesystem::path& assetsFolder, const std::filesystem::path& out, std::string& error);

// The pack Find reads: <pack folder>/gearkeep-json.pack unless set (an empty path restores that).
void SetFile(std::filesystem::path file);
std::filesystem::path File();

}  // namespace JsonPack
