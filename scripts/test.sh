#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test (ctest prints the summary), then
# the fuzzer's smoke run and the sanitized check.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_TYPE=${BUILD_TYPE:-Release} bash scripts/build.sh
dir=build/$(echo "${BUILD_TYPE:-Release}" | tr '[:upper:]' '[:lower:]')
ctest --test-dir "$dir" --output-on-failure -j "${JOBS:-$(nproc)}" "$@"
# The feed reader under libFuzzer for a short while; a finding fails the run.
echo "fuzz: the promoted-games feed reader for about 20 s"
if ! bash scripts/fuzz.sh --smoke >build/fuzz-smoke.log 2>&1; then
  tail -n 40 build/fuzz-smoke.log
  exit 1
fi
grep -E '^Done' build/fuzz-smoke.log
# The engine, store and match tests and 20 stored matches under AddressSanitizer and UBSan.
bash scripts/sanitized_check.sh
