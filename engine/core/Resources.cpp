#include "engine/core/Resources.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/AssetPaths.h"

#ifndef GEARKEEP_DATA_ROOT
#define GEARKEEP_DATA_ROOT "."
#endif

namespace {
std::filesystem::path& Root() {
    static std::filesystem::path root = [] {
        if (const char* env = std::getenv("GEARKEEP_DATA")) return std::filesystem::path(env);
        return std::filesystem::path(GEARKEEP_DATA_ROOT);
    }();
    return root;
}
}  // namespace

void Resources::SetDataRoot(std::filesystem::path root) { Root() = std::move(root); }
const std::filesystem::path& Resources::DataRoot() { return Root(); }

std::filesystem::path Resources::AssetPath(std::string_view relative) { return Root() / "assets" / relative; }

std::optional<std::string> Resources::ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {
// Resource names are our own ("Levels/88"); refuse anything that would climb out of Resources/.
std::optional<std::filesystem::path> TextPath(std::string_view name) { return AssetPaths::ResolveIn(Root() / "Resources", name, ".json"); }
}  // namespace

std::optional<std::string> Resources::LoadText(std::string_view name) {
    std::optional<std::filesystem::path> path = TextPath(name);
    if (!path) return std::nullopt;
    return ReadFile(*path);
}

bool Resources::HasText(std::string_view name) {
    std::optional<std::filesystem::path> path = TextPath(name);
    std::error_code ec;
    return path && std::filesystem::is_regular_file(*path, ec);
}
