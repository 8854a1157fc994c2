#!/usr/bin/env bash
# Builds the Debian package, kickabout_<version>_<arch>.deb, in the repository's top folder:
# a Release build with Debian's hardening flags in build/deb (no tests or benchmarks), then
# CPack's DEB generator (dependencies from dpkg-shlibdeps). Then checks what it made:
# lintian (an error fails the script; warnings are printed), desktop-file-validate and
# appstreamcli validate --no-net. JOBS=N limits the build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

dir=build/deb
# Debian's own compiler and linker flags for packages, every hardening feature on; the
# project's Release flags (-O3) come after them and win where they overlap.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKICKABOUT_TESTS=OFF \
  -DKICKABOUT_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" ${CMAKE_ARGS:-} >/dev/null
cmake --build "$dir" -j "${JOBS:-$(nproc)}"

rm -f "$dir"/kickabout_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
debs=("$dir"/kickabout_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "package: CPack made no package in $dir" >&2
  exit 1
fi
name=$(basename "${debs[0]}")
rm -f kickabout_*.deb
mv "${debs[0]}" "$name"

# The validators on the files as the package holds them.
check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
dpkg-deb -x "$name" "$check"
status=0
desktop-file-validate "$check"/usr/share/applications/*.desktop || status=1
appstreamcli validate --no-net "$check"/usr/share/metainfo/*.metainfo.xml || status=1
lint=0
lintian --fail-on error --tag-display-limit 0 "$name" >"$check/lintian" 2>&1 || lint=$?
grep -v 'running with root privileges' "$check/lintian" || true  # its note when run as root
if [ $lint -ne 0 ]; then
  echo "package: lintian found errors" >&2
  status=1
fi
if [ $status -ne 0 ]; then
  echo "package: $name was made but fails its checks" >&2
  exit 1
fi
echo "package: $PWD/$name ($(dpkg-deb -f "$name" Version), $(du -k "$name" | cut -f1) kB)"
echo "install it with: sudo apt install ./$name"
