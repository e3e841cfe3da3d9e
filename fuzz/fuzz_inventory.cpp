// libFuzzer target "inventory" (see FuzzTargets.h).
#include "fuzz/FuzzTargets.h"

GEARKEEP_FUZZ_TARGET(Inventory)
