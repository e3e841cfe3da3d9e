// JsonPack: reads every JSON file under an assets folder (the meshes have their own pack) into one pack
// of their documents (engine/json/JsonPack.h). The build runs it: JsonPack <source>/assets <build>/gearkeep-json.pack
#include "engine/json/JsonPack.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: JsonPack ASSETS_FOLDER PACK_FILE\n");
        return 2;
    }
    std::string error;
    if (!JsonPack::Write(argv[1], argv[2], error)) {
        std::fprintf(stderr, "JsonPack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
