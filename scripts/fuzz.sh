#!/usr/bin/env bash
# Builds the promoted-games feed reader's libFuzzer target (clang, with AddressSanitizer and
# UndefinedBehaviorSanitizer) into build/fuzz and runs it on the seed corpus in fuzz/corpus/feed.
#
#   bash scripts/fuzz.sh                          # until stopped; libFuzzer options may follow,
#                                                 # e.g. -max_total_time=600 -jobs=4
#   bash scripts/fuzz.sh --smoke                  # about 20 seconds, as the test command does
#
# New inputs it finds go to build/fuzz/corpus (the committed seeds are only read); a crash
# leaves its input in build/fuzz as crash-<hash>, and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >/dev/null

out=build/fuzz
mkdir -p "$out/corpus"
target="$out/feed_parser_fuzz"
sources=(fuzz/feed_parser_fuzz.cpp src/ads/promoted_games_feed.cpp)
if [ ! -x "$target" ] || [ -n "$(find "${sources[@]}" src/ads/promoted_games_feed.h -newer "$target")" ]; then
  clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -Isrc "${sources[@]}" -o "$target"
fi

options=(-max_len=8192 -dict=fuzz/feed.dict -artifact_prefix="$out/" -print_final_stats=1)
if [ "${1:-}" = "--smoke" ]; then
  shift
  options+=(-max_total_time=20)
fi
exec "$target" "${options[@]}" "$@" "$out/corpus" fuzz/corpus/feed
