// libFuzzer target "player" (see FuzzTargets.h).
#include "fuzz/FuzzTargets.h"

GEARKEEP_FUZZ_TARGET(Player)
