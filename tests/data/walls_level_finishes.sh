#!/usr/bin/env bash
# A walls level played the player's way, headless: a swipe starts it, the hero runs to the finish
# walls, the level is Finished and the level-complete screen offers the payout.
set -euo pipefail
bin="$1"
data="$(dirname "$0")"
trace="$(mktemp)"
trap 'rm -f "$trace"' EXIT
"$bin" --headless --level 3 --seed 3 --config "$data/easy_walls.config.json" \
  --script "$data/start_only.script" --trace "$trace" >/dev/null 2>&1
for needle in '"state":"FinishLine"' '"event":"finish_walls"' '"event":"finish_wall_hit"' \
              '"state":"Finished"' '"event":"payout_offer"' '"to":"Congrat"'; do
  if ! grep -q "$needle" "$trace"; then
    echo "missing from the trace: $needle"
    grep -E 'level_state|hero_failed|finish_wall' "$trace" | tail -5
    exit 1
  fi
done
