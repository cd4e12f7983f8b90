#!/usr/bin/env bash
# Installs what is missing, builds the debug preset (sanitizers on) and runs every test, then
# builds the browser version and runs its tests in headless Chromium (BULKRUN_SKIP_WEB=1 skips
# that part).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
ctest --test-dir build/debug --output-on-failure -j "$(nproc)" "$@"
if [ "${BULKRUN_SKIP_WEB:-0}" != 1 ]; then
  bash scripts/web_test.sh
fi
