#!/usr/bin/env bash
# Configures and builds into build/<type> (Release unless BUILD_TYPE says otherwise): every
# target, or only the ones named (e.g. `bash scripts/build.sh kickabout`). JOBS sets how
# many compile at once (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
type=${BUILD_TYPE:-Release}
dir=build/${type,,}
jobs=${JOBS:-$(nproc)}
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" ${CMAKE_ARGS:-} >/dev/null
cmake --build "$dir" -j "$jobs" "${targets[@]}"
