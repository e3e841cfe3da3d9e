// libFuzzer target "template" (see FuzzTargets.h).
#include "fuzz/FuzzTargets.h"

GEARKEEP_FUZZ_TARGET(Template)
