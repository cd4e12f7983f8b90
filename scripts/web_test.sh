#!/usr/bin/env bash
# The browser build's tests: builds build/web/ if needed, then drives it in Debian's Chromium with
# playwright-core from npm (the system browser; no browser is downloaded). Ends with the line
# "N passed, N failed".
set -euo pipefail
cd "$(dirname "$0")/.."
# npm only when there is none: a node from elsewhere brings its own, which Debian's would conflict with.
extra=(chromium)
command -v npm >/dev/null || extra+=(npm)
bash scripts/deps.sh "${extra[@]}"
bash scripts/web.sh --build-only
NPM_DIR="$PWD/build/web/npm"
mkdir -p "$NPM_DIR"
if ! cmp -s web/tests/package.json "$NPM_DIR/package.json" || [ ! -d "$NPM_DIR/node_modules/playwright-core" ]; then
  cp web/tests/package.json "$NPM_DIR/package.json"
  (cd "$NPM_DIR" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error)
fi
# The desktop build's layout of the main screen at the page test's canvas size, to compare with.
build/release/bulkrun --headless --screen 390x844 --seed 11 --data-dir build/web/native-ui-save \
  --script web/tests/main_screen_ui.script --trace build/web/native_ui.jsonl >/dev/null 2>&1
rm -rf build/web/native-ui-save
started=$(date +%s)
status=0
PLAYWRIGHT_CORE="$NPM_DIR/package.json" node web/tests/web_test.mjs "$PWD/build/web/site" "$PWD/build/web/native_ui.jsonl" || status=$?
echo "web tests took $(( $(date +%s) - started )) s"
exit $status
