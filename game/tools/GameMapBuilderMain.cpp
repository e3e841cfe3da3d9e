// Rewrites Resources/gamemap.json from the level files. Usage: GameMapBuilder [data root]
#include <cstdio>
#include <optional>
#include <string>

#include "engine/core/Resources.h"
#include "game/tools/GameMapJSONBuilder.h"

int main(int argc, char** argv) {
    if (argc > 1) Resources::SetDataRoot(argv[1]);
    GameMapJSONBuilder builder;
    builder.Build();
    // Build reports a failed write only in the log; the tool's caller wants an exit code.
    const std::optional<std::string> written = Resources::ReadFile(GameMapJSONBuilder::OutputPath());
    if (!written || written->empty()) return 1;
    std::printf("wrote %s\n", GameMapJSONBuilder::OutputPath().string().c_str());
    return 0;
}
