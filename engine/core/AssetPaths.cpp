#include "engine/core/AssetPaths.h"

#include <string>
#include <system_error>

#include "engine/core/Resources.h"

namespace fs = std::filesystem;

bool AssetPaths::IsContained(std::string_view relative) {
    if (relative.empty() || relative.front() == '/') return false;
    if (relative.find('\0') != std::string_view::npos || relative.find('\\') != std::string_view::npos) return false;
    for (size_t start = 0;;) {
        const size_t slash = relative.find('/', start);
        if (relative.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start) == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

namespace {
// True when `file` (folder / relative) is inside `folder` once links are followed. The usual case, no
// link below the folder, costs one lstat per part of `relative`: the file is then inside whatever the
// folder itself resolves to. A link (or an error other than a missing part) takes the full comparison
// of both real paths, which asks the file system about every part from the root down.
bool InsideAfterLinks(const fs::path& folder, const fs::path& file, std::string_view relative) {
    std::error_code ec;
    fs::path walked = folder;
    bool plain = true;
    for (size_t start = 0; plain;) {
        const size_t slash = relative.find('/', start);
        walked /= std::string(relative.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        const fs::file_status status = fs::symlink_status(walked, ec);
        if (status.type() == fs::file_type::not_found) break;  // nothing below a missing part is a link
        if (ec || status.type() == fs::file_type::symlink) plain = false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (plain) return true;
    const fs::path real = fs::weakly_canonical(file, ec);
    if (ec) return false;
    const fs::path realFolder = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    auto f = realFolder.begin();
    auto r = real.begin();
    for (; f != realFolder.end(); ++f, ++r)
        if (r == real.end() || *f != *r) return false;
    return true;
}
}  // namespace

std::optional<fs::path> AssetPaths::ResolveIn(const fs::path& folder, std::string_view relative, std::string_view extension) {
    if (!IsContained(relative) || extension.find('/') != std::string_view::npos) return std::nullopt;
    const std::string named = std::string(relative) + std::string(extension);
    fs::path file = folder / named;
    if (!InsideAfterLinks(folder, file, named)) return std::nullopt;
    return file;
}

std::optional<fs::path> AssetPaths::Resolve(std::string_view relative, std::string_view extension) {
    return ResolveIn(Resources::DataRoot() / "assets", relative, extension);
}
