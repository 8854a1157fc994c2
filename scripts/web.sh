#!/usr/bin/env bash
# The game for browsers and phones: WebGL2 through Emscripten.
#
#   bash scripts/web.sh          # toolchain, dependencies (once), the game into build/web
#   bash scripts/web.sh test     # the same, then the test programs under node and the page
#                                # in headless Chromium (a phone-sized touch screen)
#   bash scripts/web.sh serve    # the same, then serves build/web/site on 127.0.0.1:8080
#
# Steps of a build:
#   1. toolchain: Debian's emscripten (with node's acorn), dpkg-dev for the sources, the
#      native build's packages (scripts/setup.sh) for the header-only libraries;
#   2. sources: `apt-get source` of SDL2, SDL2_ttf, freetype, Bullet, SQLite, zlib, libpng,
#      libjpeg-turbo and utf8proc
#      through a private APT configuration with source lines (the system's is untouched);
#   3. dependencies: each compiled with emcc into a prefix in the cache, once per version
#      of this script's recipe; GoogleTest from Debian's /usr/src;
#   4. the game: CMake with cmake/web-toolchain.cmake into build/web, and the page's
#      files into build/web/site.
# The cache (sources, a private emscripten configuration with a writable copy of Debian's
# emscripten cache, the dependencies' prefix) is $KICKABOUT_WEB_CACHE, by default
# ~/.cache/kickabout-web: outside the work tree, shared by every clone.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=${JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}
CACHE=${KICKABOUT_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kickabout-web}
PREFIX=$CACHE/prefix
BUILD=$ROOT/build/web
# Bump when a dependency's recipe changes: the prefix is rebuilt from the kept sources.
RECIPE=9
PLAYWRIGHT=1.66.1

say() { echo "web: $*"; }
elapsed() { echo "$(($(date +%s) - $1)) s"; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; elif command -v sudo >/dev/null; then sudo "$@"; else
    echo "web: need root to install packages: $*" >&2
    exit 1
  fi
}

install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get install -y --no-install-recommends "${missing[@]}" ||
    { as_root apt-get update && as_root apt-get install -y --no-install-recommends "${missing[@]}"; }
}

# --- 1. toolchain -------------------------------------------------------------------------
toolchain() {
  bash scripts/setup.sh
  # brotli: the site's files are also written precompressed (cmake/web-site.cmake);
  # fonttools: the page's body font keeps only the glyphs it can use (cmake/web-page.cmake).
  install_packages emscripten node-acorn dpkg-dev xz-utils tcl brotli fonttools
  # Debian's emscripten cache is read-only and its config freezes it: ours points at a copy.
  local em=$CACHE/emscripten
  if [ ! -f "$em/config" ]; then
    say "copying emscripten's cache into $em"
    mkdir -p "$em"
    rm -rf "$em/cache"
    cp -a /usr/share/emscripten/cache "$em/cache"
    rm -f "$em/cache/cache.lock"
    sed -e '/^FROZEN_CACHE/d' /usr/share/emscripten/.emscripten >"$em/config.new"
    {
      echo
      echo "CACHE = '$em/cache'"
      # node 20's own fetch would take the place of the generated code's file loading.
      echo "NODE_JS = ['/usr/bin/node', '--no-experimental-fetch']"
    } >>"$em/config.new"
    mv "$em/config.new" "$em/config"
  fi
  export EM_CONFIG=$em/config
  # The compiler's JavaScript passes need acorn, which Debian keeps with node's modules.
  export NODE_PATH=/usr/share/nodejs
}

# --- 2. sources ---------------------------------------------------------------------------
SOURCES=(libsdl2 libsdl2-ttf freetype bullet sqlite3 zlib libpng1.6 libjpeg-turbo utf8proc)
sources() {
  local apt=$CACHE/apt src=$CACHE/src
  mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$src"
  local missing=()
  for s in "${SOURCES[@]}"; do
    ls -d "$src/$s"-[0-9]* >/dev/null 2>&1 || missing+=("$s")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  # The system's Debian sources, as source lines, in an APT configuration of our own.
  rm -rf "$apt/sources.list.d"
  mkdir -p "$apt/sources.list.d"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && grep -qi 'debian' "$f" &&
      sed -e 's/^Types:.*/Types: deb-src/' "$f" >"$apt/sources.list.d/$(basename "$f")"
  done
  { grep -hE '^deb .*debian' /etc/apt/sources.list 2>/dev/null || true; } |
    sed 's/^deb /deb-src /' >"$apt/sources.list"
  local opts=(-o "Dir::Etc::SourceList=$apt/sources.list"
    -o "Dir::Etc::SourceParts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt"
    -o "Debug::NoLocking=1")
  say "fetching the source packages ${missing[*]}"
  apt-get "${opts[@]}" update >"$apt/update.log" 2>&1 || { cat "$apt/update.log"; exit 1; }
  (cd "$src" && apt-get "${opts[@]}" source "${missing[@]}" >"$apt/source.log" 2>&1) ||
    { tail -n 30 "$apt/source.log"; exit 1; }
}

# --- 3. dependencies ----------------------------------------------------------------------
src_dir() { ls -d "$CACHE/src/$1"-[0-9]* | head -n 1; }
# For size (the game itself is built with -O2: cmake/web-toolchain.cmake); C++ exceptions
# as WebAssembly's own.
DEP_CFLAGS="-Os"
DEP_EH="-fwasm-exceptions"

# cmake_dep NAME SOURCE_DIR [CMAKE ARGS...]
cmake_dep() {
  local name=$1 source=$2 build=$CACHE/build/$1
  shift 2
  say "  $name"
  rm -rf "$build"
  emcmake cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS="$DEP_CFLAGS" -DCMAKE_CXX_FLAGS="$DEP_CFLAGS" \
    -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG "$@" >"$build.log" 2>&1 &&
    cmake --build "$build" -j "$JOBS" >>"$build.log" 2>&1 &&
    cmake --install "$build" >>"$build.log" 2>&1 || {
    tail -n 40 "$build.log"
    echo "web: building $name failed; the whole log is $build.log" >&2
    exit 1
  }
}

dependencies() {
  local stamp=$PREFIX/.recipe
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$RECIPE" ] && return 0
  local started
  started=$(date +%s)
  say "building the dependencies into $PREFIX (once)"
  rm -rf "$PREFIX" "$CACHE/build"
  mkdir -p "$PREFIX/include" "$PREFIX/lib" "$CACHE/build"

  # SDL without its hand-tuned blitters, RLE, YUV and software renderer (SDL_LEAN_AND_MEAN):
  # the game draws with GL, and what SDL still converts (a cursor's picture) goes through
  # its one generic blitter. They were two thirds of its code in the download.
  DEP_CFLAGS="$DEP_CFLAGS -DSDL_LEAN_AND_MEAN=1" \
    cmake_dep sdl2 "$(src_dir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF
  # Only the font formats the game ships (TrueType, and OpenType's CFF outlines), their own
  # hinters (as the native build draws them: the auto-hinter only serves fonts without
  # hints, which the game has none of) and the smooth renderer: the rest of FreeType's
  # modules would only add to the download.
  local modules=$CACHE/build/ftmodule.h options=$CACHE/build/ftoption.h
  printf 'FT_USE_MODULE( FT_Module_Class, %s )\n' psaux_module_class psnames_module_class \
    pshinter_module_class sfnt_module_class >"$modules"
  printf 'FT_USE_MODULE( FT_Driver_ClassRec, %s )\n' tt_driver_class cff_driver_class >>"$modules"
  echo 'FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )' >>"$modules"
  # And none of what the two fonts do not have: compressed, variable, colour, SVG, bitmap
  # or Mac fonts, the Adobe list of glyph names (56 kB), the rarer character maps.
  local drop=(FT_CONFIG_OPTION_USE_LZW FT_CONFIG_OPTION_USE_ZLIB FT_CONFIG_OPTION_ADOBE_GLYPH_LIST
    FT_CONFIG_OPTION_MAC_FONTS FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK
    FT_CONFIG_OPTION_INCREMENTAL FT_CONFIG_OPTION_SVG TT_CONFIG_OPTION_EMBEDDED_BITMAPS
    TT_CONFIG_OPTION_COLOR_LAYERS TT_CONFIG_OPTION_SFNT_NAMES
    TT_CONFIG_CMAP_FORMAT_2 TT_CONFIG_CMAP_FORMAT_8 TT_CONFIG_CMAP_FORMAT_10
    TT_CONFIG_CMAP_FORMAT_13 TT_CONFIG_OPTION_GX_VAR_SUPPORT TT_CONFIG_OPTION_BDF)
  cp "$(src_dir freetype)/include/freetype/config/ftoption.h" "$options"
  for option in "${drop[@]}"; do
    grep -q "^#define $option\b" "$options" || {
      echo "web: freetype's ftoption.h no longer defines $option" >&2
      exit 1
    }
    sed -i "s|^#define $option\b.*|/* $option left out (scripts/web.sh) */|" "$options"
  done
  DEP_CFLAGS="$DEP_CFLAGS -DFT_CONFIG_MODULES_H='\"$modules\"' -DFT_CONFIG_OPTIONS_H='\"$options\"'" \
    cmake_dep freetype "$(src_dir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake_dep sdl2_ttf "$(src_dir libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_VENDORED=OFF -DSDL2TTF_INSTALL=ON
  # The downloaded pictures' decoders, as the native build has them: zlib, libpng and
  # libjpeg-turbo (without its SIMD code, which is not wasm's).
  # zlib's own CMake file asks for Windows files that Debian's source leaves out: its C
  # files are compiled as they are.
  say "  zlib"
  local z=$CACHE/build/zlib zsrc
  zsrc=$(src_dir zlib)
  mkdir -p "$z"
  # zconf.h as zlib's configure makes it with --zprefix: freetype carries a zlib of its own
  # under the plain names, so ours takes z_ names (and its one internal name that the prefix
  # leaves alone, z_errmsg, another). The prefix is also on the command line: the source
  # tree may carry a zconf.h of its own, which zlib.h finds before ours.
  ({ echo '#define Z_PREFIX 1' && cat "$zsrc/zconf.h.in"; } >"$z/zconf.h" &&
    for c in adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil; do
      emcc $DEP_CFLAGS -DZ_PREFIX=1 -Dz_errmsg=kick_zlib_errmsg -I"$z" -c "$zsrc/$c.c" -o "$z/$c.o" || exit 1
    done && emar rcs "$PREFIX/lib/libz.a" "$z"/*.o &&
    cp "$zsrc/zlib.h" "$z/zconf.h" "$PREFIX/include/") >"$z.log" 2>&1 ||
    { tail -n 30 "$z.log"; exit 1; }
  cmake_dep libpng "$(src_dir libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF
  # Its probe of the word size reads a wasm object wrongly: wasm32's sizes are given.
  cmake_dep libjpeg "$(src_dir libjpeg-turbo)" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DHAVE_SIZE_T=1 -DSIZE_T=4 \
    -DHAVE_UNSIGNED_LONG=1 -DUNSIGNED_LONG=4
  cmake_dep bullet "$(src_dir bullet)" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET3=OFF \
    -DBUILD_PYBULLET=OFF -DUSE_GLUT=OFF -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF
  cmake_dep googletest /usr/src/googletest -DCMAKE_CXX_FLAGS="$DEP_CFLAGS $DEP_EH"

  # SQLite: the amalgamation made from Debian's source tree (tclsh generates it), without
  # what the preference store never asks for: JSON, UTF-16, shared cache, the deprecated and
  # tracing calls, the maths and date functions, and the statements it never makes (ALTER,
  # ANALYZE, WITH, window functions, virtual tables, upserts...). The same options reach
  # the generator, so its parser and keywords leave them out too. Views and triggers stay,
  # for a foreign file that has them is told apart by its layout, and so do compound
  # selects (a VALUES list of several rows is one); ATTACH and VACUUM as well: this
  # version's amalgamation does not link without them.
  say "  sqlite"
  local sq=$CACHE/build/sqlite
  local omit=(LOAD_EXTENSION JSON UTF16 SHARED_CACHE DEPRECATED PROGRESS_CALLBACK TRACE GET_TABLE
    COMPLETE DECLTYPE ALTERTABLE ANALYZE AUTHORIZATION AUTOVACUUM CTE
    DATETIME_FUNCS DESERIALIZE EXPLAIN FOREIGN_KEY GENERATED_COLUMNS INTROSPECTION_PRAGMAS
    VIRTUALTABLE WINDOWFUNC UPSERT REINDEX TCL_VARIABLE XFER_OPT CASE_SENSITIVE_LIKE_PRAGMA
    AUTOMATIC_INDEX)
  local sq_options=("${omit[@]/#/-DSQLITE_OMIT_}")
  mkdir -p "$sq"
  (cd "$sq" && CFLAGS="${sq_options[*]}" "$(src_dir sqlite3)/configure" --disable-tcl \
    --disable-json --disable-math >"$sq.log" 2>&1 &&
    make sqlite3.c >>"$sq.log" 2>&1 &&
    emcc $DEP_CFLAGS "${sq_options[@]}" -DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_FOREIGN_KEYS=0 \
      -DSQLITE_DEFAULT_MEMSTATUS=0 -c sqlite3.c -o sqlite3.o >>"$sq.log" 2>&1 &&
    emar rcs "$PREFIX/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h sqlite3ext.h "$PREFIX/include/") ||
    { tail -n 30 "$sq.log"; exit 1; }

  # utf8proc (whole characters of a name): its one C file, which includes its data tables.
  say "  utf8proc"
  local u8=$CACHE/build/utf8proc
  mkdir -p "$u8"
  (emcc $DEP_CFLAGS -DUTF8PROC_STATIC -c "$(src_dir utf8proc)/utf8proc.c" -o "$u8/utf8proc.o" \
    >"$u8.log" 2>&1 && emar rcs "$PREFIX/lib/libutf8proc.a" "$u8/utf8proc.o" &&
    cp "$(src_dir utf8proc)/utf8proc.h" "$PREFIX/include/") || { tail -n 30 "$u8.log"; exit 1; }

  # Header-only libraries: Debian's headers, copied so that no other /usr/include reaches emcc.
  for h in nlohmann glm CLI fmt stb; do cp -a "/usr/include/$h" "$PREFIX/include/"; done

  # stb_image for the game's own header reads and stb_image_write for its screenshots:
  # Debian's headers, their implementations compiled here.
  printf '#define STB_IMAGE_IMPLEMENTATION\n#include <stb/stb_image.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb/stb_image_write.h>\n' \
    >"$CACHE/build/stb.c"
  emcc $DEP_CFLAGS -I"$PREFIX/include" -c "$CACHE/build/stb.c" -o "$CACHE/build/stb.o" -DSTBI_NO_SIMD
  emar rcs "$PREFIX/lib/libstb.a" "$CACHE/build/stb.o"

  echo "$RECIPE" >"$stamp"
  say "dependencies built in $(elapsed "$started")"
}

# --- 4. the game --------------------------------------------------------------------------
game() {
  local started
  started=$(date +%s)
  say "building the game into $BUILD"
  mkdir -p "$BUILD"
  KICKABOUT_WEB_PREFIX=$PREFIX cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/web-toolchain.cmake" -DKICKABOUT_BENCH=OFF \
    -DKICKABOUT_TESTS="${WEB_TESTS:-ON}" >"$BUILD/configure.log" 2>&1 ||
    { tail -n 40 "$BUILD/configure.log"; exit 1; }
  # Said outright: a function called in an && list runs without set -e, and a program that
  # did not build would simply be missing from the test run.
  cmake --build "$BUILD" -j "$JOBS" "$@" || { say "the build failed"; exit 1; }
  say "game built in $(elapsed "$started")"
}

# --- tests and serving --------------------------------------------------------------------
# The test programs under node, then the page in headless Chromium. The window tests are
# not built for the web (they need a GL window; the page test plays that part), and tests
# that need another process skip, each saying why (tests/support/web_skip.h).
run_tests() {
  local started out=$BUILD/test-results failed=0
  started=$(date +%s)
  rm -rf "$out"
  mkdir -p "$out"
  say "test programs under node ($JOBS at a time)"
  local programs=()
  for js in "$BUILD"/tests/*_tests.js; do programs+=("$(basename "$js" .js)"); done
  printf '%s\n' "${programs[@]}" | xargs -P "$JOBS" -I{} sh -c \
    'cd "$1/tests" && timeout 600 node --no-experimental-fetch "$2.js" --gtest_brief=1 >"$3/$2.txt" 2>&1; echo $? >"$3/$2.rc"' \
    _ "$BUILD" {} "$out"
  local passed=0 skipped=0 failing=0
  for p in "${programs[@]}"; do
    local n_pass n_skip n_fail rc
    n_pass=$(grep -oE '^\[  PASSED  \] [0-9]+' "$out/$p.txt" | grep -oE '[0-9]+$' || echo 0)
    n_skip=$(grep -oE '^\[  SKIPPED \] [0-9]+ test' "$out/$p.txt" | grep -oE '[0-9]+' || echo 0)
    n_fail=$(grep -oE '^\[  FAILED  \] [0-9]+ test' "$out/$p.txt" | grep -oE '[0-9]+' || echo 0)
    rc=$(cat "$out/$p.rc")
    passed=$((passed + n_pass))
    skipped=$((skipped + n_skip))
    failing=$((failing + n_fail))
    printf 'web:   %-16s %4d passed %4d skipped %4d failed\n' "$p" "$n_pass" "$n_skip" "$n_fail"
    if [ "$rc" != 0 ]; then
      failed=1
      grep -E '^\[  FAILED  \] [A-Z]|Failure|Aborted|Error' "$out/$p.txt" | head -n 20
      [ "$rc" = 124 ] && echo "web: $p was stopped after 10 minutes (a test that never ends)"
      [ "$n_fail" = 0 ] && failing=$((failing + 1)) && echo "web: $p exited with $rc (see $out/$p.txt)"
    fi
  done
  say "skipped under node, by reason:"
  cat "$out"/*.txt | grep -oE 'web build: .*$' | sed 's/^web build: //' | sort | uniq -c |
    sed 's/^ */web:   /'

  page_test "$out" | tee "$out/page.txt" || failed=1
  local page_passed page_failed
  page_passed=$(sed -n 's/^page test: \([0-9]*\) passed.*/\1/p' "$out/page.txt")
  page_failed=$(sed -n 's/^page test: [0-9]* passed, \([0-9]*\) failed.*/\1/p' "$out/page.txt")
  [ -n "$page_passed" ] || { page_passed=0; page_failed=1; }
  say "tests took $(elapsed "$started"); node's: $passed passed, $failing failed, $skipped skipped; the page's: $page_passed passed, $page_failed failed"
  echo "web: $((passed + page_passed)) passed, $((failing + page_failed)) failed, $skipped skipped"
  return $failed
}

# The page on a phone-sized touch screen in Debian's Chromium, driven by Playwright (npm's
# playwright-core, which brings no browser of its own).
page_test() {
  local out=$1/page server_log=$1/server.log port
  install_packages chromium
  local npm_dir=$CACHE/npm
  if [ ! -d "$npm_dir/node_modules/playwright-core" ]; then
    say "installing playwright-core from npm into $npm_dir"
    mkdir -p "$npm_dir"
    npm install --no-audit --no-fund --prefix "$npm_dir" "playwright-core@$PLAYWRIGHT" >"$npm_dir/install.log" 2>&1 ||
      { tail -n 20 "$npm_dir/install.log"; return 1; }
  fi
  python3 scripts/web_serve.py "$BUILD/site" 0 >"$server_log" 2>&1 &
  local server=$!
  local deadline=$((SECONDS + 30))
  until grep -q '^PORT' "$server_log"; do
    if ! kill -0 "$server" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
      echo "web: the page's server said no port within 30 s: $(cat "$server_log")"
      kill "$server" 2>/dev/null || true
      return 1
    fi
    sleep 0.1
  done
  port=$(sed -n 's/^PORT //p' "$server_log")
  say "the page test at http://127.0.0.1:$port/ (screenshots in $out)"
  local rc=0
  NODE_PATH=$npm_dir/node_modules node tests/web/page_test.js "http://127.0.0.1:$port/" "$out" 2>&1 || rc=1
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  return $rc
}

serve() {
  say "the game at http://127.0.0.1:${PORT:-8080}/ (Ctrl+C stops)"
  python3 "$ROOT/scripts/web_serve.py" "$BUILD/site" "${PORT:-8080}"
}

command=${1:-build}
[ $# -gt 0 ] && shift
toolchain
sources
dependencies
case $command in
  build) game ;;
  test) game && run_tests "$@" ;;
  serve) game --target web_site && serve "$@" ;;
  *)
    echo "usage: bash scripts/web.sh [build|test|serve]" >&2
    exit 2
    ;;
esac
