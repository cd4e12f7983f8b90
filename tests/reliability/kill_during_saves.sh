#!/usr/bin/env bash
# usage: kill_during_saves.sh <bulkrun> [kills=200]
# The bot plays and saves; each run is killed with SIGKILL at a random moment. After every kill
# the next start must open the store cleanly: no save_repair line, integrity ok, and the level
# reached never goes back.
set -u
B=${1:?bulkrun binary}; N=${2:-200}
dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
fail=0; last=0
for i in $(seq 1 "$N"); do
  "$B" --headless --autoplay --levels 50 --seed "$i" --data-dir "$dir/data" --trace "$dir/t.jsonl" >/dev/null 2>&1 &
  pid=$!
  sleep "$(awk -v s="$i" 'BEGIN{srand(s); printf "%.2f", 0.3 + rand() * 2.5}')"
  kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  "$B" --headless --frames 2 --data-dir "$dir/data" --trace "$dir/check.jsonl" >/dev/null 2>&1
  if grep -q '"event":"save_repair"' "$dir/check.jsonl"; then
    echo "kill $i: the store needed a repair: $(grep '"save_repair"' "$dir/check.jsonl")"; fail=1
  fi
  ok=$(sqlite3 "$dir/data/save.db" "PRAGMA integrity_check" 2>&1)
  [ "$ok" = ok ] || { echo "kill $i: integrity: $ok"; fail=1; }
  level=$(sqlite3 "$dir/data/save.db" "SELECT value FROM prefs WHERE key='CURRENT_PLAYER_LEVEL'" 2>/dev/null)
  level=${level:-1}
  [ "$level" -ge "$last" ] || { echo "kill $i: level went back from $last to $level"; fail=1; }
  last=$level
done
[ $fail = 0 ] && echo "$N kills: every restart clean, level $last reached"
exit $fail
