#!/usr/bin/env bash
# One finale played by the bot, headless: from the finish line until the level-complete screen
# opens, every look the camera reports ("hero_view", four a second and at each change of view)
# has the hero and the finale's target (the finish wall, the table, the safe, the boss) inside
# the picture.
# usage: finale_keeps_hero_in_view.sh BIN LEVEL FINALE [KNOWN_FAULT]
# With KNOWN_FAULT, a failure is reported as skipped (exit 77) with that note and the measured
# places, for a staging that is known to be wrong and being fixed.
set -euo pipefail
bin="$1" level="$2" finale="$3" known="${4:-}"
trace="$(mktemp)"
trap 'rm -f "$trace"' EXIT
"$bin" --headless --autoplay --levels 1 --level "$level" --seed 11 --clock 1767225600 --trace "$trace" >/dev/null 2>&1

fail() {
  echo "level $level ($finale): $1"
  grep '"event":"hero_view"' "$trace" | grep '"visible":false' | head -12 |
    sed -E 's/.*"screen":\[([-0-9]+),([-0-9]+)\],"t":([0-9.]+),"view":"([A-Za-z]+)".*"what":"([a-z]+)".*/  t=\3 \4: \5 at (\1, \2)/'
  if [ -n "$known" ]; then
    echo "known fault, skipped: $known"
    exit 77
  fi
  exit 1
}

grep -q "\"event\":\"payout_offer\",\"finish\":\"$finale\"" "$trace" || fail "the bot did not win a $finale finale"
looks="$(grep -c '"event":"hero_view".*"what":"hero"' "$trace" || true)"
targets="$(grep -c '"event":"hero_view".*"what":"target"' "$trace" || true)"
[ "$looks" -ge 4 ] || fail "only $looks looks at the hero were reported"
[ "$targets" -ge 1 ] || fail "the finale never named its target to the camera"
hidden="$(grep '"event":"hero_view"' "$trace" | grep -c '"visible":false' || true)"
[ "$hidden" -eq 0 ] || fail "$hidden of $((looks + targets)) looks lost the hero or the target"
# The window closes with the end screen: the last look is taken as it opens.
last_look="$(grep '"event":"hero_view"' "$trace" | tail -1 | grep -Eo '"frame":[0-9]+' | cut -d: -f2)"
congrat="$(grep '"event":"screen".*"to":"Congrat"' "$trace" | head -1 | grep -Eo '"frame":[0-9]+' | cut -d: -f2)"
[ "$last_look" = "$congrat" ] || fail "the looks ended at frame $last_look, the level-complete screen opened at $congrat"
if [ -n "$known" ]; then echo "level $level ($finale) now keeps hero and target in view: drop the known-fault note"; fi
