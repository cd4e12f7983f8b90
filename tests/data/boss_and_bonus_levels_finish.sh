#!/usr/bin/env bash
# The two tap finales played the player's way, headless: a swipe starts the run, the hero reaches
# the safe (level 6) or the boss (level 8), taps about six a second win the bout, the level is
# Finished and the level-complete screen pays with the multiplier the taps raised.
set -euo pipefail
bin="$1"
data="$(dirname "$0")"
trace="$(mktemp)"
trap 'rm -f "$trace"' EXIT

play() {  # level, finale event, level state at the finale, finish type
  local level="$1" game="$2" start="$3" finish="$4"
  "$bin" --headless --level "$level" --seed 3 --config "$data/easy_walls.config.json" \
    --script "$data/boss_bonus_taps.script" --trace "$trace" >/dev/null 2>&1
  for needle in "\"state\":\"$start\"" "\"event\":\"$game\",\"frame\":[0-9]+,\"state\":\"Started\"" \
                "\"bonusXUP\":[0-9.]+,\"event\":\"$game\",\"frame\":[0-9]+,\"state\":\"Complete\"" \
                "\"event\":\"$game\",\"frame\":[0-9]+,\"t\":[0-9.]+,\"tap\":\"accepted\"" \
                '"state":"Finished"' "\"event\":\"payout_offer\",\"finish\":\"$finish\"" '"to":"Congrat"'; do
    if ! grep -Eq "$needle" "$trace"; then
      echo "level $level: missing from the trace: $needle"
      grep -E 'level_state|hero_failed|"state"' "$trace" | tail -8
      exit 1
    fi
  done
  local won paid accepted
  won="$(grep -Eo "\"bonusXUP\":[0-9.]+,\"event\":\"$game\"" "$trace" | head -1 | grep -Eo '[0-9]+\.?[0-9]*' | head -1)"
  paid="$(grep '"event":"payout_offer"' "$trace" | head -1 | grep -Eo '"multiplier":[0-9.]+' | cut -d: -f2)"
  accepted="$(grep -Ec "\"event\":\"$game\".*\"tap\":\"accepted\"" "$trace")"
  # Tapping for the whole bar raises the multiplier well above the base, and that is what pays.
  if ! awk -v w="$won" -v p="$paid" -v n="$accepted" 'BEGIN { exit !(n >= 8 && w >= 1.8 && (w - p) < 0.01 && (p - w) < 0.01) }'; then
    echo "level $level: $accepted taps accepted, bonusXUP $won, payout multiplier $paid"
    exit 1
  fi
}

play 6 bonus BonusStart Bonus
play 8 boss BossStart BossFight
