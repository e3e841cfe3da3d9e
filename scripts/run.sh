#!/usr/bin/env bash
# Sets everything up, builds, and runs the game. Options are passed on (see README.md).
# Without a display (no DISPLAY or WAYLAND_DISPLAY) the game cannot open a window: it says so and runs
# headless instead, e.g. ./scripts/run.sh --frames 120 --screenshot out/shot.png
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh >/dev/null
args=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [[ " ${args[*]-} " != *" --headless "* ]]; then
  echo "run: no display found; running headless. Add --frames N and --screenshot FILE to see a picture."
  args=(--headless "${args[@]}")
  [[ " ${args[*]} " == *" --frames "* ]] || args+=(--frames 600)
fi
exec "${BUILD_DIR:-build}/gearkeep" "${args[@]}"
