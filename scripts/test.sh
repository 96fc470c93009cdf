#!/usr/bin/env bash
# Sets the machine up, builds the game and runs the whole test suite headless.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Warnings are errors here and so in CI (a fresh scripts/run.sh build leaves them warnings).
"$here/scripts/setup.sh" "$here/build" -DNINEFOLD_WERROR=ON
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
jobs="${NINEFOLD_JOBS:-$(nproc 2>/dev/null || echo 2)}"
ctest --test-dir "$here/build" --output-on-failure -j "$jobs"
