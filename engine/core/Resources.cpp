#include "engine/core/Resources.h"

#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

// The install prefix's data folder seen from its bin folder (CMake sets it from the install dirs).
#ifndef GEARKEEP_INSTALL_DATA_FROM_BIN
#define GEARKEEP_INSTALL_DATA_FROM_BIN "../share/gearkeep"
#endif

namespace fs = std::filesystem;

namespace {
struct RootState {
    fs::path root;
    bool resolved = false;
    uint64_t generation = 0;
};

RootState& State() {
    static RootState state;
    return state;
}

// The source folder named by a build folder's marker file, or nothing.
std::optional<fs::path> SourceDirOfBuildTree(const fs::path& buildDir) {
    auto text = Resources::ReadFile(buildDir / Resources::kSourceDirFile);
    if (!text) return std::nullopt;
    while (!text->empty() && (text->back() == '\n' || text->back() == '\r' || text->back() == ' ')) text->pop_back();
    if (text->empty()) return std::nullopt;
    return fs::path(*text);
}
}  // namespace

bool Resources::HoldsData(const fs::path& folder) {
    std::error_code ec;
    return !folder.empty() && fs::is_directory(folder / "Resources", ec) && fs::is_directory(folder / "assets", ec);
}

DataRootSearch Resources::DefaultDataRootSearch(fs::path option) {
    DataRootSearch search;
    search.option = std::move(option);
    if (const char* env = std::getenv("GEARKEEP_DATA"); env && *env) search.variable = env;
    if (char* base = SDL_GetBasePath()) {
        search.executableDir = fs::path(base).lexically_normal();
        SDL_free(base);
        // SDL ends the folder with a separator; the folder itself reads better in messages.
        if (!search.executableDir.has_filename()) search.executableDir = search.executableDir.parent_path();
    }
    return search;
}

DataRootResult Resources::FindDataRoot(const DataRootSearch& search) {
    DataRootResult result;
    auto given = [&](const fs::path& folder, const char* by) {
        std::error_code ec;
        fs::path absolute = fs::absolute(folder, ec);
        if (ec) absolute = folder;
        if (HoldsData(absolute))
            result.root = absolute.lexically_normal();
        else
            result.error = "no game data in \"" + absolute.string() + "\" (given by " + by +
                           "): the folder must hold Resources/ and assets/";
        return result;
    };
    if (!search.option.empty()) return given(search.option, "--data-root");
    if (!search.variable.empty()) return given(search.variable, "GEARKEEP_DATA");

    std::vector<fs::path> candidates;
    if (!search.executableDir.empty()) {
        const fs::path exe = search.executableDir;
        candidates.push_back(exe);
        candidates.push_back(exe / GEARKEEP_INSTALL_DATA_FROM_BIN);
        fs::path dir = exe;
        for (int up = 0; up < 3 && !dir.empty(); ++up) {
            if (auto source = SourceDirOfBuildTree(dir)) {
                candidates.push_back(*source);
                break;
            }
            fs::path parent = dir.parent_path();
            if (parent == dir) break;
            dir = parent;
        }
    }
    std::string tried;
    for (const fs::path& candidate : candidates) {
        fs::path normal = candidate.lexically_normal();
        if (HoldsData(normal)) {
            result.root = normal;
            return result;
        }
        tried += (tried.empty() ? "" : ", ") + normal.string();
    }
    if (candidates.empty()) tried = "nowhere: the executable's folder is unknown";
    result.error = "no game data (Resources/ and assets/) found; looked in " + tried +
                   ". Give the folder with --data-root DIR or the GEARKEEP_DATA variable";
    return result;
}

void Resources::SetDataRoot(fs::path root) {
    State().root = std::move(root);
    State().resolved = true;
    ++State().generation;
}

const fs::path& Resources::DataRoot() {
    RootState& state = State();
    if (!state.resolved) {
        state.resolved = true;
        ++state.generation;
        DataRootResult found = FindDataRoot(DefaultDataRootSearch());
        if (!found.ok()) Debug::LogError(found.error);
        state.root = found.root;
    }
    return state.root;
}

uint64_t Resources::DataRootGeneration() { return State().generation; }

fs::path Resources::AssetPath(std::string_view relative) { return DataRoot() / "assets" / relative; }

const fs::path& Resources::BuildFolder() {
    static const fs::path folder = [] {
        fs::path dir = DefaultDataRootSearch().executableDir;
        for (int up = 0; up < 3 && !dir.empty(); ++up) {
            std::error_code ec;
            if (fs::is_regular_file(dir / kSourceDirFile, ec)) return dir;
            fs::path parent = dir.parent_path();
            if (parent == dir) break;
            dir = parent;
        }
        return fs::path();
    }();
    return folder;
}

std::optional<std::string> Resources::ReadFile(const fs::path& path) {
    // One allocation of the file's size and one read into it: a stream buffer copied the bytes twice
    // more, which counted when a room's first load reads every sound and template it names.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!in) return std::nullopt;
    std::string text;
    // The size of the file that was opened (one fstat), not of whatever the path names by now.
    struct stat info {};
    if (fstat(fileno(in.get()), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) text.resize(size_t(info.st_size));
    size_t filled = std::fread(text.data(), 1, text.size(), in.get());
    text.resize(filled);
    // A file that grew since, or one with no size to ask for (a pipe): the rest in blocks.
    char block[16384];
    while (size_t got = std::fread(block, 1, sizeof block, in.get())) text.append(block, got);
    return text;
}

namespace {
// Resource names are our own ("Levels/88"); refuse anything that would climb out of Resources/.
std::optional<fs::path> TextPath(std::string_view name) { return AssetPaths::ResolveIn(Resources::DataRoot() / "Resources", name, ".json"); }
}  // namespace

std::optional<std::string> Resources::LoadText(std::string_view name) {
    std::optional<fs::path> path = TextPath(name);
    if (!path) return std::nullopt;
    return ReadFile(*path);
}

bool Resources::HasText(std::string_view name) {
    std::optional<fs::path> path = TextPath(name);
    std::error_code ec;
    return path && fs::is_regular_file(*path, ec);
}
