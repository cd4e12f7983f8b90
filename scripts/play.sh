#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the game in a window.
# Extra arguments go to the game, e.g. `scripts/play.sh --headless --seconds 10 --trace -`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/bulkrun "$@"
