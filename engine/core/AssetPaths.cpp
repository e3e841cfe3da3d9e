#include "engine/core/AssetPaths.h"

#include <string>
#include <system_error>

#include "engine/core/Resources.h"

namespace fs = std::filesystem;

bool AssetPaths::IsContained(std::string_view relative) {
    if (relative.empty() || relative.front() == '/') return false;
    if (relative.find('\0') != std::string_view::npos || relative.find('\\') != std::string_view::npos) return false;
    const fs::path path{std::string(relative)};
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
    for (const fs::path& part : path)
        if (part == "..") return false;
    return true;
}

std::optional<fs::path> AssetPaths::ResolveIn(const fs::path& folder, std::string_view relative, std::string_view extension) {
    if (!IsContained(relative) || extension.find('/') != std::string_view::npos) return std::nullopt;
    const fs::path file = folder / (std::string(relative) + std::string(extension));
    // Links are followed as the file system would follow them, and the result must still lie inside.
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(file, ec);
    if (ec) return std::nullopt;
    const fs::path realFolder = fs::weakly_canonical(folder, ec);
    if (ec) return std::nullopt;
    auto f = realFolder.begin();
    auto r = real.begin();
    for (; f != realFolder.end(); ++f, ++r)
        if (r == real.end() || *f != *r) return std::nullopt;
    return file;
}

std::optional<fs::path> AssetPaths::Resolve(std::string_view relative, std::string_view extension) {
    return ResolveIn(Resources::DataRoot() / "assets", relative, extension);
}
