#!/usr/bin/env bash
# Installs what is needed, builds the Release game and starts it with the given options.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_TYPE=Release bash scripts/build.sh
exec build/release/kickabout "$@"
