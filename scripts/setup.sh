#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Safe to run again: packages already present are left alone, and the package
# lists are refreshed only when something is missing.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config
  # engine libraries
  libsdl2-dev libsdl2-ttf-dev libepoxy-dev libglm-dev libstb-dev
  # the downloaded pictures' decoders
  libpng-dev libjpeg62-turbo-dev zlib1g-dev
  libbullet-dev libopenal-dev libsqlite3-dev libcurl4-openssl-dev
  nlohmann-json3-dev libcli11-dev libfmt-dev
  # text: grapheme clusters (a name is bounded in whole characters)
  libutf8proc-dev
  # software GL for machines without a GPU (and for the offscreen tests)
  libgl1-mesa-dri libegl-mesa0
  # fonts
  fonts-bebas-neue fonts-dejavu-core
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # fuzzing (scripts/fuzz.sh): clang's libFuzzer and sanitizers
  clang libclang-rt-14-dev
  # end-to-end tools
  xvfb xdotool imagemagick sox sqlite3 python3
  # the crash test kills the game at each of its writes through strace's fault injection
  strace
  # the Debian package (scripts/package.sh) and its test: the dependency list, the
  # validators of the desktop entry and the metainfo, lintian
  dpkg-dev desktop-file-utils appstream lintian
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#PACKAGES[@]} packages are installed"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "setup: missing packages (${missing[*]}) and not root; run this script as root" >&2
    exit 1
  fi
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get install -y --no-install-recommends "${missing[@]}"; then
  echo "setup: refreshing package lists and trying again"
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
echo "setup: done"
