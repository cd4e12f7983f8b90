#!/usr/bin/env bash
# The arm-wrestling level played the player's way: no taps in the first bout, so it is lost; the
# revive brings the hero back to the table, upright and where he stood, with a fresh count-in; six
# taps a second then win the second bout, and the level finishes on the level-complete screen.
set -euo pipefail
bin="$1"
data="$(dirname "$0")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

{
  grep -v 'drag\|quit' "$data/start_after_offline_reward.script"
  echo "at 10 drag 5 0 over 0.1"
  # Seed 1: the first bout is lost by 40 s and the revive screen is up by 41.
  echo "at 42 click Main/Canvas/UIFramework/Screens/ArmwrestlingReviveScreen/Bottom/ReviveOffer/Group/Button"
  awk 'BEGIN { for (i = 0; i < 6 * 25; i++) printf "at %.3f tap 200 1100\n", 44 + i / 6 }'
  echo "at 72 quit"
} >"$work/revive.script"
"$bin" --headless --level 4 --seed 1 --config "$data/easy_walls.config.json" --data-dir "$work/data" \
  --script "$work/revive.script" --trace "$work/run.jsonl" >"$work/out.txt" 2>&1

fail() {
  echo "$1"
  grep -E '"wrestling"|"wrestling_stage"|"wrestling_pose"|"hero_state"|"revive"|"level_state"|"screen"' "$work/run.jsonl" |
    grep -v '"bar"' | tail -20
  exit 1
}

# In order: the lost bout, the revive, the hero's body put back, a count-in, the won bout, the end.
awk '
  step == 0 && /"wrestling".*"state":"Looser"/ { step = 1 }
  step == 1 && /"revive".*"success":true/ { step = 2 }
  step == 2 && /"wrestling_pose".*"restored":[1-9]/ { posed = 1 }
  step == 2 && /"wrestling".*"state":"PrepareToStart"/ { step = 3 }
  step == 3 && /"wrestling".*"state":"Started"/ { step = 4 }
  step == 4 && /"wrestling".*"state":"Winner"/ { step = 5 }
  step == 5 && /"level_state".*"state":"Finished"/ { step = 6 }
  step == 6 && /"screen".*"to":"Congrat"/ { step = 7 }
  END { if (step != 7 || !posed) { print "reached step " step " of 7, pose restored: " posed + 0; exit 1 } }
' "$work/run.jsonl" || fail "lose, revive, win, finish did not happen in order"

# The count-in after the revive stages the same table as the first: the hero stands where he stood.
stages="$(grep -o '"hero":\[[^]]*\]' "$work/run.jsonl" | sort -u | wc -l)"
[ "$(grep -c '"wrestling_stage"' "$work/run.jsonl")" = 2 ] || fail "expected two count-ins"
[ "$stages" = 1 ] || fail "the hero stood elsewhere at the second count-in"
# The opponent is the bigger man at the table.
awk -F'"scale":' '/"action":"at_table"/ { split($2, a, /[,}]/); him = a[1] }
  /"wrestling_stage"/ { split($0, b, /"heroScale":/); split(b[2], c, /[,}]/); hero = c[1] }
  END { if (!(him > hero * 1.1)) { print "opponent " him " vs hero " hero; exit 1 } }' "$work/run.jsonl" ||
  fail "the opponent is not bigger than the hero"
echo ok
