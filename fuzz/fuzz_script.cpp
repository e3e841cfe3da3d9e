// libFuzzer target "script" (see FuzzTargets.h).
#include "fuzz/FuzzTargets.h"

GEARKEEP_FUZZ_TARGET(Script)
