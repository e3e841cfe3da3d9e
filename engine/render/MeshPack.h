// The meshes under assets/meshes/ read once at build time into one pack of their vertices and indices
// (engine/core/AssetPack.h), so that a first load copies them instead of reading numbers from text. The
// build writes the build tree's gearkeep-meshes.pack with the MeshPack tool; `cmake --install` puts it
// beside the data. The JSON files stay the source: a stale, missing or damaged pack means the file is read.
#pragma once

#include "engine/core/AssetPack.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class Mesh;

namespace MeshPack {

constexpr const char* kFileName = "gearkeep-meshes.pack";
constexpr AssetPack::Kind kKind{"GKMESHP1", "Meshes", "mesh", "its JSON file"};

// A mesh's vertices and index lists as packed.
std::string Encode(const Mesh& mesh);
// The mesh of packed bytes; nullptr when they are not a whole mesh (counts that do not add up, an index
// past the vertices, a number that is not finite).
std::shared_ptr<Mesh> Decode(std::string_view bytes, const std::string& name);

// Every mesh file under `assetsFolder`/meshes into the pack `out`, read as the game reads it. A file the
// game would refuse is left out (the game then reads it and names the problem) and said in `skipped`.
[[nodiscard]] bool Write(const std::filesystem::path& assetsFolder, const std::filesystem::path& out, std::string& error,
                         std::string* skipped = nullptr);

// The pack the mesh loader reads: <pack folder>/gearkeep-meshes.pack unless set (an empty path restores that).
void SetFile(std::filesystem::path file);
std::filesystem::path File();

}  // namespace MeshPack
