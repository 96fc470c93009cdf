#!/usr/bin/env bash
# Sets the machine up, builds the game and starts it in a window. Extra arguments go to the game.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh" "$here/build"
exec "$here/build/ninefold" "$@"
