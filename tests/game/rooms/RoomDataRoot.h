// A scratch data root that sees every real asset, plus stand-ins for the few templates other parts of
// the game provide (the player, the spawn point, the box, a chest and a logic button) while those are
// missing. Shared by the room tests and the room benchmark.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace room_fixture {

namespace fs = std::filesystem;

// Stand-ins, each written only where the real template does not exist.
inline const std::pair<const char*, const char*> kStandIns[] = {
    {"templates/actors/Player.json",
     R"({"name": "Player", "tag": "Player", "layer": 11, "children": [
          {"name": "Body", "components": [{"type": "MeshRenderer", "mesh": "Capsule"}],
           "transform": {"position": [0, 0.5, 0], "scale": [0.6, 0.5, 0.6]},
           "children": [{"name": "Nose", "transform": {"position": [0, 0.4, 0.5], "scale": [0.3, 0.3, 0.5]},
                         "components": [{"type": "MeshRenderer", "mesh": "Cube"}]}]}]})"},
    {"templates/SpawnPoint.json", R"({"name": "SpawnPoint", "tag": "SpawnPoint"})"},
    {"templates/Box.json", R"({"name": "Box", "components": [{"type": "MeshRenderer", "mesh": "Cube"}]})"},
    {"templates/BoxWithHealth.json", R"({"name": "BoxWithHealth", "components": [{"type": "MeshRenderer", "mesh": "Cube"}]})"},
    {"templates/ChestSword.json", R"({"name": "ChestSword", "components": [{"type": "MeshRenderer", "mesh": "Cube"}]})"},
    {"templates/LevelButton1.json", R"({"name": "LevelButton1", "components": [{"type": "MeshRenderer", "mesh": "Cylinder"}]})"},
};

// Mirrors `real` into `mirror` with one symlink per entry, descending into the folders on `path`.
inline void MirrorTree(const fs::path& real, const fs::path& mirror, const fs::path& keepOpen) {
    fs::create_directories(mirror);
    if (!fs::exists(real)) return;
    for (const auto& entry : fs::directory_iterator(real)) {
        fs::path name = entry.path().filename();
        auto first = keepOpen.begin();
        if (entry.is_directory() && first != keepOpen.end() && *first == name) {
            fs::path rest;
            for (auto it = std::next(first); it != keepOpen.end(); ++it) rest /= *it;
            MirrorTree(entry.path(), mirror / name, rest);
        } else {
            fs::create_symlink(entry.path(), mirror / name);
        }
    }
}

// A data root that shows the real assets with the stand-ins added; Resources/ is either the real one or
// an empty folder the test fills with level files.
inline fs::path MakeDataRoot(const fs::path& realRoot, const fs::path& scratch, bool realLevels) {
    fs::path root = scratch / "root";
    MirrorTree(realRoot / "assets", root / "assets", "templates/actors");
    for (const auto& [relative, text] : kStandIns) {
        fs::path target = root / "assets" / relative;
        if (fs::exists(target)) continue;
        fs::create_directories(target.parent_path());
        std::ofstream(target) << text;
    }
    if (realLevels)
        fs::create_symlink(realRoot / "Resources", root / "Resources");
    else
        fs::create_directories(root / "Resources" / "Levels");
    return root;
}

}  // namespace room_fixture
