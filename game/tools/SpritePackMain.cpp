// SpritePack: decodes every PNG under an assets folder into one sprite pack (engine/ui/SpritePack.h).
// The build runs it: SpritePack <source>/assets <build>/gearkeep-sprites.pack
#include "engine/ui/SpritePack.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: SpritePack ASSETS_FOLDER PACK_FILE\n");
        return 2;
    }
    std::string error;
    if (!SpritePack::Write(argv[1], argv[2], error)) {
        std::fprintf(stderr, "SpritePack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
