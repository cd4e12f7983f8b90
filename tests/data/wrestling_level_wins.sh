#!/usr/bin/env bash
# The arm-wrestling level played the player's way, headless: a swipe starts the run, the hero walks
# to the table, and tapping six times a second wins the bout, finishes the level and opens the
# level-complete screen. The same run without taps loses the bout and offers the revive.
set -euo pipefail
bin="$1"
data="$(dirname "$0")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Seed 1 lays the door's floor button where the straight run passes over it.
play() {
  "$bin" --headless --level 4 --seed 1 --config "$data/easy_walls.config.json" --data-dir "$work/$1" \
    --script "$2" --trace "$work/$1.jsonl" >/dev/null 2>&1
}

expect() {
  local trace="$1"
  shift
  for needle in "$@"; do
    if ! grep -q "$needle" "$trace"; then
      echo "missing from $(basename "$trace"): $needle"
      grep -E '"level_state"|"wrestling"|"hero_state"|"screen"' "$trace" | grep -v '"bar"' | tail -8
      exit 1
    fi
  done
}

{
  grep -v 'drag\|quit' "$data/start_after_offline_reward.script"
  echo "at 10 drag 5 0 over 0.1"
  # Six taps a second from just before the countdown ends until well after the bout.
  awk 'BEGIN { for (i = 0; i < 6 * 25; i++) printf "at %.3f tap 200 1100\n", 33 + i / 6 }'
  echo "at 64 quit"
} >"$work/taps.script"
play taps "$work/taps.script"
expect "$work/taps.jsonl" '"state":"ArmwrestlingTable"' '"wrestling","frame":[0-9]*,"state":"Started"' \
  '"bar":' '"state":"Winner"' '"outcome":"won"' '"state":"Finished"' '"to":"Congrat"'
if grep -q '"state":"Looser"' "$work/taps.jsonl"; then
  echo "the tapping run lost a bout"
  exit 1
fi

play idle "$data/start_after_offline_reward.script"
expect "$work/idle.jsonl" '"state":"Started"' '"state":"Looser"' '"state":"ArmWrestlingLoose"' \
  '"to":"ArmwrestlingRevive"'
if grep -q '"state":"Winner"' "$work/idle.jsonl"; then
  echo "the run without taps won"
  exit 1
fi
