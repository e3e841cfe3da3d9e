#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with Clang, AddressSanitizer and UndefinedBehaviorSanitizer
# (into build-fuzz/) and runs each for SECONDS (default 60), seeded from the real files: level files,
# stored records as the game writes them, templates, scenes and input scripts. An input that makes a
# target fail is kept in build-fuzz/found/<target>/; copy it to fuzz/regressions/<target>/ and the
# regression test (FuzzRegressionTest) replays it from then on. Exit status 1 when a target failed.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if [ ! -f "$build/CMakeCache.txt" ]; then
  generator=()
  command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
  cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DGEARKEEP_SANITIZE=ON -DGEARKEEP_FUZZ=ON -DGEARKEEP_TESTS=OFF -DGEARKEEP_BENCH=OFF >/dev/null
fi
targets=(player inventory fog world level_player level template scene script)
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

# Seeds: the files the game really reads.
seeds() {
  case $1 in
    level) echo Resources/Levels ;;
    template) find assets/templates -name '*.json' -printf '%h\n' | sort -u ;;
    scene) echo assets/scenes ;;
    script) echo tests/scenarios docs ;;
    *) echo "fuzz/seeds/$1" ;;
  esac
}

failed=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  found="$build/found/$t"
  mkdir -p "$corpus" "$found"
  seed_dirs=()
  for d in $(seeds "$t"); do seed_dirs+=("$d"); done
  [ -d "fuzz/regressions/$t" ] && seed_dirs+=("fuzz/regressions/$t")
  echo "== fuzz_$t: $seconds s"
  if ! SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy GEARKEEP_DATA="$PWD" "$build/fuzz/fuzz_$t" -max_total_time="$seconds" \
      -max_len=300000 -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$found/" "$corpus" "${seed_dirs[@]}" \
      >"$build/fuzz_$t.log" 2>&1; then
    echo "fuzz_$t FAILED (log: $build/fuzz_$t.log, input in $found/)"
    tail -30 "$build/fuzz_$t.log"
    failed=1
  else
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$build/fuzz_$t.log" | tr '\n' ' '
    echo
  fi
done
exit $failed
