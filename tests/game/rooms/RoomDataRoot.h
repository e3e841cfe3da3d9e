// A scratch data root for the room tests and benchmark: the real assets, and either the real level
// files or an empty Levels folder that a test fills with fixtures.
#pragma once

#include <filesystem>

namespace room_fixture {

namespace fs = std::filesystem;

inline fs::path MakeDataRoot(const fs::path& realRoot, const fs::path& scratch, bool realLevels) {
    fs::path root = scratch / "root";
    fs::create_directories(root);
    fs::create_directory_symlink(realRoot / "assets", root / "assets");
    if (realLevels)
        fs::create_directory_symlink(realRoot / "Resources", root / "Resources");
    else
        fs::create_directories(root / "Resources" / "Levels");
    return root;
}

}  // namespace room_fixture
