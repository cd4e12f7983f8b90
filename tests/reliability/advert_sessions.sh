#!/usr/bin/env bash
# usage: advert_sessions.sh <bulkrun> [levels=11] [mode ...]
# The bot plays from a fresh save under each advert behaviour (every video succeeds, fails, is
# never ready, is not ready for its first seconds, or plays slowly) through the rewarded flows it
# meets: the tripled payout, the chest room's keys (level 10) and, with a hard arm-wrestling
# config, the revive. Every session must end with all its levels played, and each won level
# must pay exactly once. Then advert_flows.sh drives, by script, the flows the bot never reaches
# (the wish, more keys, the offline reward, the gym's free upgrade) under the same behaviours,
# and one more: the player leaves the flow while its video still plays ("leave", scripts only).
set -u
B=${1:?bulkrun binary}; N=${2:-11}; shift 2 2>/dev/null || shift $#
modes=("$@")
[ ${#modes[@]} -gt 0 ] || modes=(success failed never late slow leave)
dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
channel() {
  case $1 in
    success) echo '{"ads":{"*":{"ready":"always","result":"success"}}}' ;;
    failed) echo '{"ads":{"*":{"ready":"always","result":"failed"}}}' ;;
    never) echo '{"ads":{"*":{"ready":"never"}}}' ;;
    late) echo '{"ads":{"*":{"ready":4,"result":"success"}}}' ;;
    slow) echo '{"headlessAdSeconds":20,"ads":{"*":{"ready":"always","result":"success"}}}' ;;
  esac
}
# The bout is lost at once, so the revive video is offered every time the bot loses a bout.
hard='{"wrestlingConfig":"[{\"size\":0,\"difficultyConfigs\":[{\"playerForce\":{\"x\":0.001,\"y\":0.001},\"enemyForce\":{\"x\":0.4,\"y\":0.4},\"enemyDelayHit\":0.05}]},{\"size\":1,\"difficultyConfigs\":[{\"playerForce\":{\"x\":0.001,\"y\":0.001},\"enemyForce\":{\"x\":0.4,\"y\":0.4},\"enemyDelayHit\":0.05}]}]"}'
fail=0
check() {  # name, trace, levels expected
  local name=$1 trace=$2 want=$3
  local played won paid
  played=$(grep -c '"event":"level_result"' "$trace" || true)
  won=$(grep -c '"event":"level_result".*"result":"won"' "$trace" || true)
  paid=$(grep -c '"event":"payout"' "$trace" || true)
  if ! grep -q '"event":"autoplay_summary"' "$trace" || [ "$played" != "$want" ]; then
    echo "$name: the session did not play its $want levels (played $played)"; fail=1
  elif [ "$paid" != "$won" ]; then
    echo "$name: $won levels won but $paid payouts"; fail=1
  else
    echo "$name: $played levels, $won won, one payout each"
  fi
}
for m in "${modes[@]}"; do
  [ "$m" = leave ] && continue  # the bot never leaves a flow with its video playing
  channel "$m" > "$dir/$m.json"
  "$B" --headless --autoplay --levels "$N" --seed 3 --seconds 3000 --channel "$dir/$m.json" \
    --data-dir "$dir/save-$m" --trace "$dir/$m.jsonl" >/dev/null 2>&1 || { echo "$m: exit code $?"; fail=1; }
  check "$m" "$dir/$m.jsonl" "$N"
  echo "$hard" > "$dir/hard.json"
  "$B" --headless --autoplay --level 4 --levels 2 --seed 3 --seconds 3000 --channel "$dir/$m.json" --config "$dir/hard.json" \
    --data-dir "$dir/save-hard-$m" --trace "$dir/hard-$m.jsonl" >/dev/null 2>&1 || { echo "$m, revive: exit code $?"; fail=1; }
  check "$m, revive" "$dir/hard-$m.jsonl" 2
  case $m in
    success|late|slow)
      grep -q '"placement":"level_fail_mfzs","result":"Success"' "$dir/hard-$m.jsonl" ||
        { echo "$m, revive: no revive video was watched"; fail=1; } ;;
  esac
done
flow_modes=$(IFS=,; echo "${modes[*]}")
bash "$(dirname "$0")/advert_flows.sh" "$B" wish,keys,offline,gym "$flow_modes" || fail=1
exit $fail
