#!/usr/bin/env bash
# The long soak: whole computer-against-computer matches (--simulate) for a number of minutes in a
# build with AddressSanitizer and UBSan (build-asan), stopped by SIGTERM like a player's system
# would; every sanitizer report is counted. Usage: scripts/soak.sh [minutes [seed]] (30, 42)
# Prints the matches played, the game's own errors and timeouts, and the number of reports (the
# reports themselves are in build-asan/soak/); the exit code is 1 unless all three are 0.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
minutes="${1:-30}"
seed="${2:-42}"
build="$here/build-asan"
"$here/scripts/setup.sh" "$build" -DNINEFOLD_SANITIZE=ON

out="$build/soak"
rm -rf "$out"
mkdir -p "$out"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="log_path=$out/asan:detect_leaks=1"
export UBSAN_OPTIONS="log_path=$out/ubsan:print_stacktrace=1"
set +e
timeout --preserve-status -s TERM "${minutes}m" "$build/ninefold" --simulate 1000000000 --seed "$seed" \
  --data-dir "$out/save" > "$out/result.json"
rc=$?
set -e
reports=$(cat "$out"/asan.* "$out"/ubsan.* 2>/dev/null |
  grep -cE "ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:" || true)
result=$(cat "$out/result.json")
echo "soak: $minutes min, seed $seed, exit $rc (143 = stopped by SIGTERM as planned)"
echo "soak: $result"
echo "soak: sanitizer reports: $reports"
errors=$(sed -n 's/.*"errors":\([0-9]*\).*/\1/p' "$out/result.json")
timeouts=$(sed -n 's/.*"timeouts":\([0-9]*\).*/\1/p' "$out/result.json")
[ "$reports" = 0 ] && [ "${errors:-1}" = 0 ] && [ "${timeouts:-1}" = 0 ] && [ $rc -eq 143 ]
