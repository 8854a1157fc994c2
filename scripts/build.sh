#!/usr/bin/env bash
# Configures and builds into build/<type> (Release unless BUILD_TYPE says otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."
type=${BUILD_TYPE:-Release}
dir=build/${type,,}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" ${CMAKE_ARGS:-} >/dev/null
cmake --build "$dir" -j "$(nproc)"
