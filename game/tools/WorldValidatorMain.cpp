// Checks the world's level files. Usage: WorldValidator [data root]. Exits 1 when a problem is found.
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/tools/WorldValidator.h"

// Leaves the checking to WorldValidator::CheckResources and turns its result into console lines
// and an exit code for scripts. The data root has to be set first, since the check reads the level
// files through Resources. Without an argument the root stays untouched.
int main(int argc, char** argv) {
    if (argc > 1) Resources::SetDataRoot(argv[1]);
    Debug::SetEcho(false);
    const WorldValidator::Result result = WorldValidator::CheckResources();
    const std::vector<WorldProblem>& problems = result.problems;
    for (const WorldProblem& p : problems) std::printf("%s\n", p.ToString().c_str());
    if (problems.empty()) {
        std::printf("The world is sound: %zu rooms checked, %d states of its progress searched for softlocks.\n",
                    WorldValidator::RoomNumbers().size(), result.statesChecked);
        return 0;
    }
    std::printf("%zu problem(s).\n", problems.size());
    return 1;
}
