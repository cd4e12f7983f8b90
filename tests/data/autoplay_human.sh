#!/usr/bin/env bash
# A novice plays from a fresh save: two runs from one seed give the same attempts table and the
# same recorded input; its thumb never moves further in a frame than the profile lets it, where
# the perfect bot drags up to 40 pixels, and it steers only a reaction after the run starts;
# another seed plays differently. Two in-process attempt runs (--attempts) from one seed give
# the same table of first attempts.
# Usage: autoplay_human.sh <bulkrun> [levels]
set -euo pipefail
bin="$1"
levels="${2:-1}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run() {
  local seed="$1" name="$2"
  rm -rf "$work/save"
  if ! "$bin" --headless --seed "$seed" --clock 1767225600 --data-dir "$work/save" --autoplay --human novice \
      --levels "$levels" --record "$work/$name.script" --report "$work/$name.md" >"$work/stdout" 2>"$work/stderr"; then
    echo "bulkrun --seed $seed failed:"
    tail -20 "$work/stderr"
    exit 1
  fi
}

run 11 first
run 11 second
run 12 other
table() { sed -n '/^### Attempts/,$p' "$1"; }
if [[ -z "$(table "$work/first.md")" ]]; then
  echo "the report of a human run has no attempts table:"
  cat "$work/first.md"
  exit 1
fi
if ! diff <(table "$work/first.md") <(table "$work/second.md"); then
  echo "two runs from the same seed give different attempts tables"
  exit 1
fi
if ! diff <(grep -v "^#" "$work/first.script") <(grep -v "^#" "$work/second.script") >/dev/null; then
  echo "two runs from the same seed recorded different input"
  exit 1
fi
if diff <(grep -v "^#" "$work/first.script") <(grep -v "^#" "$work/other.script") >/dev/null; then
  echo "another seed recorded the very same input: the model draws nothing"
  exit 1
fi
# novice: 1100 reference pixels a second at 60 frames a second.
widest=$(awk '$3 == "down" { x = $4 } $3 == "move" { d = $4 - x; if (d < 0) d = -d; if (d > w) w = d; x = $4 } END { print w + 0 }' "$work/first.script")
if (( widest > 19 || widest == 0 )); then
  echo "the novice's widest drag in one frame is $widest pixels, expected 1..19"
  exit 1
fi
# The run starts with a flick (down, one move); the first steering move waits for the first look
# at the road to be acted on: at least the profile's reactionMin of 0.35 s.
react=$(awk '$3 == "down" && !d { d = $2; next } d && $3 == "move" { n++; if (n == 1) f = $2; if (n == 2) { printf "%.3f", $2 - f; exit } }' "$work/first.script")
if ! awk -v r="$react" 'BEGIN { exit !(r >= 0.35 - 1e-6) }'; then
  echo "the novice steered $react s after the run started, sooner than its reaction time of 0.35 s"
  exit 1
fi
attempts() {
  rm -rf "$work/save"
  if ! "$bin" --headless --seed 5 --clock 1767225600 --data-dir "$work/save" --autoplay --human novice --attempts 2 \
      --levels 1 --report "$work/$1.md" >"$work/stdout" 2>"$work/stderr"; then
    echo "bulkrun --attempts failed:"
    tail -20 "$work/stderr"
    exit 1
  fi
}
attempts a1
attempts a2
if ! grep -q '^| 1 | Walls | [0-2]/2 |' "$work/a1.md"; then
  echo "the attempts report has no row for level 1 with two first attempts:"
  cat "$work/a1.md"
  exit 1
fi
if ! diff "$work/a1.md" "$work/a2.md"; then
  echo "two attempt runs from the same seed give different tables"
  exit 1
fi
echo "novice: widest drag $widest px a frame, first steering $react s after the start; attempts table:"
table "$work/first.md"
