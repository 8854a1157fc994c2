#!/usr/bin/env bash
# The CI form of the sanitized run: the engine, store and match tests and the game built
# with AddressSanitizer and UBSan (build/sanitize), run through the sanitized launcher, then
# 20 simulated matches that store their results. Any report fails it. On CI's two cores it
# takes a few minutes; `bash scripts/build.sh` with CMAKE_ARGS=-DKICKABOUT_SANITIZE=ON and
# a full ctest run covers every test program instead.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
jobs=$((jobs > 8 ? 8 : jobs))
dir=build/sanitize
started=$(date +%s)
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=${SANITIZE_BUILD_TYPE:-Debug} \
  -DKICKABOUT_SANITIZE=ON -DKICKABOUT_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$jobs" --target platform_tests progress_tests match_tests kickabout \
  kickabout_keep_modules
ctest --test-dir "$dir" -j "$jobs" --output-on-failure -L '^(platform|progress|match)$'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "sanitized: 20 simulated matches storing their results"
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/lsan.supp \
  "$dir/kickabout" sim --matches 20 --minutes 1 --seed 1 --mode championship \
  --data-dir "$work/data" >"$work/sim.txt" 2>&1 || {
  tail -n 40 "$work/sim.txt"
  exit 1
}
tail -n 1 "$work/sim.txt"
echo "sanitized: done in $(($(date +%s) - started)) s"
