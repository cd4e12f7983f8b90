#!/usr/bin/env bash
# A player with coins to spare beside the gym buys a wish: the bot opens the heroes shop, takes a
# locked hero as the target and pays 600 coins for one step; the next won level adds its own
# step to the same hero. The bot keeping its coins buys none, and the recorded spending run plays
# back to the same purchases.
# Usage: spending_wish.sh <bulkrun> [levels]
set -euo pipefail
bin="$1"
levels="${2:-3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A rich first payout, so the wallet holds a wish on top of the next gym station from level 2 on.
echo '{"firstLevelCoins": 3000}' >"$work/rich.json"

run() {
  local name="$1"; shift
  rm -rf "$work/save"
  if ! "$bin" --headless --seed 11 --clock 1767225600 --data-dir "$work/save" --config "$work/rich.json" \
      --trace "$work/$name.jsonl" "$@" >"$work/$name.out" 2>&1; then
    echo "bulkrun ($name) failed:"
    tail -20 "$work/$name.out"
    exit 1
  fi
}

fail() {
  echo "$1"
  grep -E '"event":"(level_result|wish_target|wish_progress|heroes_wish|fitup|upgrade)"' "$work/spend.jsonl" | cut -c1-200
  exit 1
}

run spend --autoplay --levels "$levels" --record "$work/input.script"
run keep --autoplay --levels "$levels" --no-spend

events() { grep -E '"event":"(level_result|wish_target|wish_progress|heroes_wish)"' "$1" | sed -E 's/"(frame|t|seconds)":[0-9.]+,?//g'; }
events "$work/spend.jsonl" >"$work/spend.events"

# The first wish is bought only once the first payout came in, and for the target just chosen.
first_result=$(grep -n '"event":"level_result"' "$work/spend.events" | head -1 | cut -d: -f1 || true)
first_wish=$(grep -n '"event":"heroes_wish"' "$work/spend.events" | head -1 | cut -d: -f1 || true)
[[ -n "$first_wish" ]] || fail "the spending bot bought no wish with coins to spare"
(( first_wish > first_result )) || fail "a wish was bought before the wallet could pay for it"
grep -q '"event":"heroes_wish".*"paid":600.*"progress":20' "$work/spend.events" || fail "the first wish did not cost 600 and give 20"
hero=$(grep -m1 -o '"event":"wish_target","hero":"[A-Za-z0-9_]*"' "$work/spend.events" | sed -E 's/.*"hero":"([^"]*)"/\1/' || true)
[[ -n "$hero" ]] || fail "no wish target was chosen"
# The bought step, then the won level's on top of it: 20, then 40, on the same hero.
progress=$(grep '"event":"wish_progress"' "$work/spend.events" | grep "\"hero\":\"$hero\"" | grep -o '"progress":[0-9.]*' |
  head -2 | cut -d: -f2 | tr '\n' ' ' || true)
[[ "$progress" == "20.0 40.0 " ]] || fail "expected the target's progress 20 then 40, got: $progress"

if grep -q '"event":"heroes_wish"\|"event":"wish_target"' "$work/keep.jsonl"; then
  echo "--no-spend still wished"
  exit 1
fi

run replay --script "$work/input.script"
events "$work/replay.jsonl" >"$work/replay.events"
if ! diff "$work/spend.events" "$work/replay.events"; then
  echo "the recorded spending run does not play back to the same wishes and results"
  exit 1
fi
echo "wish bought for $hero; progress $progress"
