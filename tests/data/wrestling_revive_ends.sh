#!/usr/bin/env bash
# A bout the hero cannot win, played by the bot: it loses, takes one revive, finds the hero back
# at the table for a fresh count-in, loses again and restarts; the run ends with both attempts.
set -euo pipefail
bin="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

hard='[{"size":0,"difficultyConfigs":[{"playerForce":{"x":0.001,"y":0.001},"enemyForce":{"x":0.4,"y":0.4},"enemyDelayHit":0.05}]},{"size":1,"difficultyConfigs":[{"playerForce":{"x":0.001,"y":0.001},"enemyForce":{"x":0.4,"y":0.4},"enemyDelayHit":0.05}]}]'
python3 -c 'import json,sys; print(json.dumps({"wrestlingConfig": sys.argv[1]}))' "$hard" >"$work/hard.json"

# Far more than two attempts need: a bot stuck reviving would be cut here and fail the checks.
timeout 120 "$bin" --headless --autoplay --level 4 --levels 2 --seed 3 --config "$work/hard.json" \
  --data-dir "$work/data" --trace "$work/run.jsonl" >"$work/out.txt" 2>&1

fail() {
  echo "$1"
  grep -E '"wrestling"|"hero_state"|"revive"|"level_result"|"screen"' "$work/run.jsonl" | grep -v '"bar"' | tail -20
  exit 1
}

[ "$(grep -c '"level_result"' "$work/run.jsonl")" = 2 ] || fail "expected both attempts to end"
[ "$(grep -c '"revive","frame":[0-9]*,"success":true' "$work/run.jsonl")" = 2 ] || fail "expected one revive per attempt"

# After each revive: the hero back at the table, the table restored, a fresh count-in and bout.
awk '
  /"revive".*"success":true/ { armed = 1; hero = 0; table = 0; prep = 0; next }
  armed && /"hero_state".*"state":"ArmWrestlingTable"/ { hero = 1 }
  armed && /"outcome":"restored"/ { table = 1 }
  armed && /"wrestling".*"state":"PrepareToStart"/ {
    if (!hero || !table) { print "count-in with hero=" hero " table=" table; bad = 1 }
    prep = 1
  }
  armed && prep && /"wrestling".*"state":"Started"/ { armed = 0; seen++ }
  END { if (seen != 2) { print "bouts after a revive: " seen; bad = 1 } exit bad }
' "$work/run.jsonl" || fail "the revive did not bring the bout back"
echo ok
