#!/usr/bin/env bash
# Installs what is needed, builds the Release game alone (not the tests and benchmarks:
# `scripts/test.sh` builds those) and starts it with the given options.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_TYPE=Release bash scripts/build.sh kickabout
exec build/release/kickabout "$@"
