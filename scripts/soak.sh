#!/usr/bin/env bash
# Plays random input headless for MINUTES of wall time (default 10) and samples the game's resident
# memory every 10 seconds; prints the samples and the growth from the first minute to the end. The
# input: the move stick held in random directions, the attack buttons, taps anywhere (menus, dialogs,
# the story, the game-over screen), from a new game on. Exit status 1 when the game stopped on its own.
#   scripts/soak.sh [MINUTES]        (BUILD_DIR=build, SEED=1)
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-10}
build=${BUILD_DIR:-build}
seed=${SEED:-1}
[ -x "$build/gearkeep" ] || { echo "soak: build $build/gearkeep first (scripts/build.sh)"; exit 2; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=$(mktemp -d /tmp/gearkeep-soak-XXXXXX)
trap 'rm -rf "$work"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true' EXIT

# Far more game time of input than the run can play; points in the 1280 × 720 view, origin bottom-left.
python3 - "$seed" "$minutes" > "$work/soak.script" <<'PY'
import random, sys
rng = random.Random(int(sys.argv[1]))
seconds = int(sys.argv[2]) * 60 * 4
t = 0.0
print("tap NewGameButton")
while t < seconds:
    r = rng.random()
    if r < 0.45:   # the move stick, held for a while in one direction
        dx, dy = rng.uniform(-1, 1), rng.uniform(-1, 1)
        hold = rng.uniform(0.2, 2.5)
        print("finger 0 down 240 220")
        print("wait 1 frames")
        print(f"finger 0 move {240 + dx * 80:.0f} {220 + dy * 80:.0f}")
        print(f"wait {hold:.2f} seconds")
        print("finger 0 up")
        t += hold
    elif r < 0.7:  # attack
        print("finger 1 down 866 93")
        print("wait 2 frames")
        print("finger 1 up")
    else:          # anywhere: buttons, menus, story pages, dialogs
        print(f"finger 2 down {rng.randint(0, 1279)} {rng.randint(0, 719)}")
        print("wait 2 frames")
        print("finger 2 up")
    wait = rng.uniform(0.05, 0.6)
    print(f"wait {wait:.2f} seconds")
    t += wait
PY

"$build/gearkeep" --headless --data-dir "$work/data" --seed "$seed" --script "$work/soak.script" >"$work/game.log" 2>&1 &
pid=$!
echo "seconds rss_kb"
end=$(( $(date +%s) + minutes * 60 ))
first_minute="" last=""
elapsed=0
while [ "$(date +%s)" -lt "$end" ]; do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "soak: the game stopped after ${elapsed} s:"
    tail -5 "$work/game.log"
    exit 1
  fi
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
  echo "$elapsed $rss"
  [ "$elapsed" -ge 60 ] && [ -z "$first_minute" ] && first_minute=$rss
  last=$rss
  sleep 10
  elapsed=$((elapsed + 10))
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""
errors=$(grep -c '^\[error\]' "$work/game.log" || true)
echo "soak: ${minutes} min, resident memory ${first_minute:-$last} kB after the first minute, ${last} kB at the end" \
     "($(( ${last:-0} - ${first_minute:-${last:-0}} )) kB growth); ${errors} error line(s) in the log"
