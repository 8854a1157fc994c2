#!/usr/bin/env bash
# The web build's figures beside the native build's, on this machine:
#   bash scripts/web_figures.sh     (after scripts/web.sh and scripts/build.sh)
# - the download: the page, kickabout.wasm, .js and .data, raw, gzipped and brotli;
# - the page in headless Chromium on a phone-sized touch screen (tests/web/page_test.js):
#   load to first frame (also on slow 4G and on 4G with a 4x slower processor, through
#   DevTools' throttling), the match's frame work and display frames, memory; on SwiftShader
#   and on Mesa's llvmpipe, and on llvmpipe with no frame rate limit (the unthrottled
#   match's frame rate is then what a frame costs);
# - the native game on llvmpipe (SDL's offscreen driver) at the page's drawing size
#   (1386 x 778), playing the same friendly: its frame work lines.
set -euo pipefail
cd "$(dirname "$0")/.."
site=build/web/site
native=build/release/kickabout
out=build/web/figures
mkdir -p "$out"
CACHE=${KICKABOUT_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kickabout-web}

echo "== download (what a first visit fetches before the first frame)"
mb() { echo "$1 / 1048576" | bc -l; }
total_raw=0 total_gz=0 total_br=0
for f in index.html kickabout.wasm kickabout.js kickabout.data; do
  raw=$(stat -c %s "$site/$f")
  gz=$(gzip -9 -c "$site/$f" | wc -c)
  br=$(stat -c %s "$site/$f.br")  # as the build wrote it, and the server sends it
  total_raw=$((total_raw + raw)) total_gz=$((total_gz + gz)) total_br=$((total_br + br))
  printf '%-16s %8.2f MB raw %8.2f MB gzipped %8.2f MB brotli\n' "$f" "$(mb "$raw")" "$(mb "$gz")" "$(mb "$br")"
done
printf '%-16s %8.2f MB raw %8.2f MB gzipped %8.2f MB brotli\n' "in all" "$(mb $total_raw)" \
  "$(mb $total_gz)" "$(mb $total_br)"

python3 scripts/web_serve.py "$site" 0 >"$out/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do grep -q '^PORT' "$out/server.log" && break; sleep 0.1; done
url="http://127.0.0.1:$(sed -n 's/^PORT //p' "$out/server.log")/"
page() {  # NAME, then the page test's settings
  local name=$1
  shift
  echo "== the page: $name"
  env "$@" NODE_PATH="$CACHE/npm/node_modules" node tests/web/page_test.js "$url" "$out/page-$name" |
    grep -E '^figure|^page test'
}
page swiftshader WEB_GL=swiftshader
page llvmpipe WEB_GL=llvmpipe
# Frames as fast as the browser can draw them: what a frame of the match costs.
page llvmpipe-unlimited WEB_GL=llvmpipe WEB_UNLIMITED=1

echo "== native, OpenGL on llvmpipe, 1386 x 778"
script=$out/native_script.txt
{
  echo "50 text Los Tigres"
  echo "60 key down enter"
  echo "61 key up enter"
  echo "150 click VsMode"
  echo "240 click StartButton"
  for f in $(seq 500 30 1200); do echo "$f click PassButton"; done
} >"$script"
for mode in "" --unthrottled; do
  data=$(mktemp -d)
  SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "$native" --data-dir "$data" --seed 3 \
    --window 1386x778 --frames 1800 --script "$script" --verbose $mode >"$out/native$mode.txt" 2>&1
  echo "native ${mode:-(at 60 frames a second)}: $(grep -m1 'window: OpenGL' "$out/native$mode.txt" | sed 's/.*window: //')"
  grep -E 'first frame after|frame work: .*of scene 1$|memory: peak' "$out/native$mode.txt" | sed 's/^/  /'
  rm -rf "$data"
done
