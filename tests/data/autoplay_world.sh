#!/usr/bin/env bash
# The bot plays the first world from a fresh save, with a fixed seed and time of day, and wins
# every level; a second run gives the same trace but for the wall-clock seconds of its summary;
# the input it recorded, played back with --script, gives the same level results.
# Usage: autoplay_world.sh <bulkrun> [levels]
set -euo pipefail
bin="$1"
levels="${2:-8}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run() {
  # The same save path every time: the trace names it.
  rm -rf "$work/save"
  if ! "$bin" --headless --seed 11 --clock 1767225600 --data-dir "$work/save" "$@" >"$work/stdout" 2>"$work/stderr"; then
    echo "bulkrun $* failed:"
    tail -20 "$work/stderr"
    exit 1
  fi
}

run --autoplay --levels "$levels" --trace "$work/first.jsonl" --record "$work/input.script" --report "$work/report.md"
cat "$work/stdout"
summary=$(grep '"event":"autoplay_summary"' "$work/first.jsonl")
won=$(grep -c '"event":"level_result".*"result":"won"' "$work/first.jsonl" || true)
if [[ "$won" != "$levels" ]] || ! grep -q "\"won\":$levels" <<<"$summary" || ! grep -q '"failed":0' <<<"$summary"; then
  echo "expected $levels levels won in a row, got: $summary"
  grep '"event":"level_result"' "$work/first.jsonl"
  exit 1
fi
if [[ $(grep -c '^| [0-9]' "$work/report.md") != "$levels" ]]; then
  echo "the report should hold one row per level:"
  cat "$work/report.md"
  exit 1
fi

mask() { sed -E 's/"wallSeconds":[0-9.eE+-]+/"wallSeconds":0/' "$1"; }
run --autoplay --levels "$levels" --trace "$work/second.jsonl"
if ! diff <(mask "$work/first.jsonl") <(mask "$work/second.jsonl") >"$work/diff"; then
  echo "two runs from the same seed, save and time of day differ:"
  head -20 "$work/diff"
  exit 1
fi

run --script "$work/input.script" --trace "$work/replay.jsonl"
if ! diff <(grep '"event":"level_result"' "$work/first.jsonl") <(grep '"event":"level_result"' "$work/replay.jsonl"); then
  echo "the recorded input played back does not give the same level results"
  exit 1
fi
