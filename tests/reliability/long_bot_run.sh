#!/usr/bin/env bash
# usage: long_bot_run.sh <bulkrun> [levels=400]
# A long bot session (use the sanitizer build, build/debug/bulkrun, to catch memory faults): the
# process's resident memory is sampled while it plays, and the object, component, body, routine
# and tween counts after each level must not creep up. A level of any finale leaves the scene as
# the same finale did the first time round the world table, so the last levels' counts may not
# exceed the highest of the first 24; memory may not grow by more than a quarter (plus 64 MB of
# allocator slack) from the first quarter of the run to the last.
set -u
B=${1:?bulkrun binary}; N=${2:-400}
dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
"$B" --headless --autoplay --levels "$N" --seed 21 --data-dir "$dir/save" --trace "$dir/t.jsonl" >"$dir/out" 2>&1 &
pid=$!
while kill -0 "$pid" 2>/dev/null; do
  awk '/VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null >> "$dir/rss"
  sleep 1
done
wait "$pid"; rc=$?
[ "$rc" = 0 ] || { echo "the run ended with exit code $rc"; tail -20 "$dir/out"; exit 1; }
python3 - "$dir/t.jsonl" "$dir/rss" "$N" <<'PY'
import json, sys
trace, rss_file, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
counts = [json.loads(l) for l in open(trace) if '"level_counts"' in l]
fields = ["objects", "components", "bodies", "routines", "tweens", "soundSources"]
ok = len(counts) == n
if not ok:
    print(f"expected {n} level_counts lines, got {len(counts)}")
first = counts[:24]
for f in fields:
    ceiling = max((c.get(f, 0) for c in first), default=0)
    late = counts[24:]
    over = [c.get(f, 0) for c in late if c.get(f, 0) > ceiling]
    if over:
        ok = False
        print(f"{f}: rose above the first round's highest ({ceiling}) in {len(over)} later levels, up to {max(over)}")
rss = [int(x) for x in open(rss_file).read().split() if x.strip()]
if len(rss) >= 8:
    q = len(rss) // 4
    head, tail = sorted(rss[:q])[q // 2], sorted(rss[-q:])[q // 2]
    print(f"resident memory: {head // 1024} MB early, {tail // 1024} MB late, {max(rss) // 1024} MB at most")
    # A short run measures start-up and the allocator's warm-up, not growth: judged only past the
    # first round of the world table.
    if n > 24 and tail > head * 1.25 + 64 * 1024:
        ok = False
        print("resident memory grew through the run")
print(f"{len(counts)} levels: {'counts and memory flat' if ok else 'FAILED'}")
sys.exit(0 if ok else 1)
PY
