// MeshPack: reads every mesh file under an assets folder into one mesh pack (engine/render/MeshPack.h).
// The build runs it: MeshPack <source>/assets <build>/gearkeep-meshes.pack
#include "engine/render/MeshPack.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: MeshPack ASSETS_FOLDER PACK_FILE\n");
        return 2;
    }
    std::string error, skipped;
    if (!MeshPack::Write(argv[1], argv[2], error, &skipped)) {
        std::fprintf(stderr, "MeshPack: %s\n", error.c_str());
        return 1;
    }
    // Left out, the game reads such a file itself and names its problem in the log.
    if (!skipped.empty()) std::fprintf(stderr, "MeshPack: left out (not a mesh the game would load):\n%s", skipped.c_str());
    return 0;
}
