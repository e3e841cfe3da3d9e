// libFuzzer target "level_player" (see FuzzTargets.h).
#include "fuzz/FuzzTargets.h"

GEARKEEP_FUZZ_TARGET(LevelPlayer)
