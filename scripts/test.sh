#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test (ctest prints the summary).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_TYPE=${BUILD_TYPE:-Release} bash scripts/build.sh
dir=build/$(echo "${BUILD_TYPE:-Release}" | tr '[:upper:]' '[:lower:]')
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" "$@"
