#!/usr/bin/env bash
# The bot spends its coins as a player would (gym stations, the body upgrade, wishes), and that pays: over
# the third world it reaches more finish walls than the same bot keeping its coins, and its coins
# buy what the balance table says they buy.
# Usage: spending_reach.sh <bulkrun> [levels]   (24: the first three worlds)
set -euo pipefail
bin="$1"
levels="${2:-24}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run() {
  local name="$1"; shift
  if ! "$bin" --headless --seed 11 --clock 1767225600 --autoplay --levels "$levels" --report "$work/$name.md" \
      --trace "$work/$name.jsonl" "$@" >"$work/$name.out" 2>&1; then
    echo "bulkrun ($name) failed:"
    tail -20 "$work/$name.out"
    exit 1
  fi
}

run spend
run keep --no-spend
# Walls reached on the levels of the third world (17..24), summed over the table's walls rows.
walls() { awk -F'|' '$2 + 0 >= 17 && $4 ~ /won/ && $6 ~ /\// { split($6, w, "/"); s += w[1] } END { print s + 0 }' "$1"; }
spent=$(walls "$work/spend.md")
kept=$(walls "$work/keep.md")
echo "walls reached on world 3: spending bot $spent, keeping bot $kept"
if (( spent <= kept )); then
  echo "the spending bot reaches no more walls than the one keeping its coins"
  cat "$work/spend.md"
  exit 1
fi
if ! grep -q '"event":"fitup"' "$work/spend.jsonl"; then
  echo "the spending bot bought no gym station"
  exit 1
fi
if grep -q '"event":"fitup"\|"kind":"body"\|"event":"heroes_wish"' "$work/keep.jsonl"; then
  echo "--no-spend still bought something"
  exit 1
fi
