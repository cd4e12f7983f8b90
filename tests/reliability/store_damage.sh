#!/usr/bin/env bash
# usage: store_damage.sh <bulkrun> [mutations=200]
# Damages a played store in N ways (flipped bytes, random runs, truncation, zeroed pages, damaged
# or dropped -wal) and starts the game on each copy. Every start must end normally; a changed
# store must be either opened as it is (the damage hit unused bytes) or reported as save_repair,
# and the rows kept must equal the rows of the original store.
set -u
B=${1:?bulkrun binary}; N=${2:-200}
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
"$B" --headless --autoplay --levels 3 --seed 5 --data-dir "$dir/orig" >/dev/null 2>&1 || { echo "setup run failed"; exit 1; }
fail=0; repaired=0
for i in $(seq 1 "$N"); do
  rm -rf "$dir/run"; cp -r "$dir/orig" "$dir/run"
  python3 "$here/mutate_store.py" "$dir/run" "$i" || { fail=1; continue; }
  "$B" --headless --frames 2 --data-dir "$dir/run" --trace "$dir/t.jsonl" >/dev/null 2>&1
  rc=$?
  [ $rc = 0 ] || { echo "mutation $i: exit code $rc"; fail=1; }
  if grep -q '"save_repair"' "$dir/t.jsonl"; then repaired=$((repaired + 1)); fi
  python3 "$here/check_salvage.py" "$dir/orig/save.db" "$dir/run/save.db" || { echo "mutation $i: a kept row differs"; fail=1; }
done
echo "$N mutations: $repaired reported as save_repair"
exit $fail
