#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine, builds, and runs every test through CTest.
# Arguments go to CMake (e.g. -DGEARKEEP_WERROR=ON); $BUILD_DIR and $BUILD_TYPE as in build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh "$@"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir "${BUILD_DIR:-build}" -j "$(nproc)" --output-on-failure --timeout 600
