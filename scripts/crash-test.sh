#!/usr/bin/env bash
# Kills the headless game (SIGKILL) at random moments of a scripted play that changes lasting state
# often (a new game, the first room's chest and button, the fight in room 89, the neighbours of 88:
# doors, the fog, the player record, the world record, parts), then checks each store it leaves:
# the file's integrity, every record reading clean, no change stored in part (StoreCheck), and a
# restart that builds the stored room without an error line.
#   scripts/crash-test.sh [RUNS]        (default 20; BUILD_DIR=build)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
build=${BUILD_DIR:-build}
for exe in gearkeep StoreCheck; do
  [ -x "$build/$exe" ] || { echo "crash-test: build $build/$exe first (scripts/build.sh)"; exit 2; }
done
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=$(mktemp -d /tmp/gearkeep-crash-XXXXXX)
trap 'rm -rf "$work"' EXIT
# The play, without its pictures.
cat tests/scenarios/NewGame.script tests/scenarios/FirstRoom.script tests/scenarios/Neighbours.script |
  grep -v '^screenshot' > "$work/play.script"

# How long one whole play takes here, so the kills fall anywhere inside it.
start=$(date +%s%N)
"$build/gearkeep" --headless --data-dir "$work/whole" --script "$work/play.script" >"$work/whole.log" 2>&1 || true
length_ms=$(( ($(date +%s%N) - start) / 1000000 ))
echo "crash-test: one play takes ${length_ms} ms; $runs kills"

damaged=0 restart_errors=0 completed=0
for run in $(seq 1 "$runs"); do
  dir="$work/run-$run"
  "$build/gearkeep" --headless --data-dir "$dir" --script "$work/play.script" >"$work/run.log" 2>&1 &
  pid=$!
  delay_ms=$(( (RANDOM * 32768 + RANDOM) % (length_ms > 0 ? length_ms : 1) ))
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  if kill -KILL "$pid" 2>/dev/null; then :; else completed=$((completed + 1)); fi
  wait "$pid" 2>/dev/null || true
  [ -f "$dir/settings.db" ] || continue   # killed before the store was first opened
  if ! "$build/StoreCheck" "$dir"; then
    damaged=$((damaged + 1))
    cp -r "$dir" "/tmp/gearkeep-crash-kept-$run" && echo "crash-test: store kept in /tmp/gearkeep-crash-kept-$run"
    continue
  fi
  # A restart: "Continue" straight into the game scene, as the main menu does.
  "$build/gearkeep" --headless --data-dir "$dir" --scene GameScene --frames 30 >"$work/restart.log" 2>&1 || true
  if grep -q '^\[error\]' "$work/restart.log"; then
    restart_errors=$((restart_errors + 1))
    echo "crash-test: run $run (killed at ${delay_ms} ms): the restart logged errors:"
    grep '^\[error\]' "$work/restart.log" | head -5
  fi
  rm -rf "$dir"
done
echo "crash-test: $runs runs, $completed ended before the kill, $damaged damaged or torn stores, $restart_errors restarts with an error line"
[ "$damaged" -eq 0 ] && [ "$restart_errors" -eq 0 ]
