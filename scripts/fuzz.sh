#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while (default 60 s each).
# Usage: scripts/fuzz.sh [seconds-per-target]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
secs="${1:-60}"
build="$here/build-fuzz"
CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNINEFOLD_FUZZ=ON \
  -DNINEFOLD_TESTS=OFF -DNINEFOLD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_card_definitions fuzz_localization_table fuzz_arena_layout fuzz_scene_file
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
for t in fuzz_card_definitions fuzz_localization_table fuzz_arena_layout fuzz_scene_file; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  case "$t" in
    fuzz_card_definitions) cp -n "$here/resources/Data/cards.json" "$corpus/" ;;
    fuzz_localization_table) cp -n "$here"/resources/Localization/*.csv "$corpus/" ;;
    fuzz_scene_file) cp -n "$here"/resources/Scenes/*.json "$corpus/" ;;
    fuzz_arena_layout) printf '00+1x2BB000000000000' > "$corpus/seed" ;;
  esac
  echo "== $t ($secs s)"
  (cd "$build" && "$build/fuzz/$t" -max_total_time="$secs" -rss_limit_mb=4096 "$corpus")
done
