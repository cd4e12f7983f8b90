#!/usr/bin/env bash
# usage: fuzz.sh [seconds per reader=60] [reader ...]
# Coverage-guided fuzzing of every reader of outside input (or the ones named), each for the given
# time, with ASan and UBSan, starting from the real files under assets/. Builds a clang tree in
# build/fuzz the first time. Crashes are kept in build/fuzz/findings/<reader>/; the exit code is
# non-zero when any reader found one.
set -euo pipefail
cd "$(dirname "$0")/../.."
secs=${1:-60}; shift || true
readers=("$@")
[ ${#readers[@]} -gt 0 ] || readers=(remote_config channel_settings script world_table animation_clip translations stored_values)
bash scripts/deps.sh clang
if [ ! -f build/fuzz/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBULKRUN_SANITIZE=ON -DBULKRUN_FUZZ=ON >/dev/null
fi
cmake --build build/fuzz --target $(printf 'bulkrun_fuzz_%s ' "${readers[@]}")
seed_of() {
  case $1 in
    remote_config) echo assets/config/remote-config.sample.json ;;
    channel_settings) echo assets/config/channel.sample.json ;;
    world_table) echo assets/level/world_table.json ;;
    animation_clip) echo assets/animations/*.json ;;
    translations) echo assets/i18n/*.json ;;
    script) echo tests/data/*.script ;;
    *) ;;
  esac
}
status=0
for r in "${readers[@]}"; do
  corpus=build/fuzz/corpus/$r; findings=build/fuzz/findings/$r
  mkdir -p "$corpus" "$findings"
  for f in $(seed_of "$r"); do cp -n "$f" "$corpus/" 2>/dev/null || true; done
  echo "== $r: $secs s"
  if ! BULKRUN_ASSETS="$PWD/assets" build/fuzz/bulkrun_fuzz_$r "$corpus" -max_total_time="$secs" \
      -artifact_prefix="$findings/" -print_final_stats=1 2>build/fuzz/$r.log; then
    echo "$r: a crash; see build/fuzz/$r.log and $findings/"; status=1
  fi
  grep -E 'stat::number_of_executed_units' build/fuzz/$r.log || true
done
exit $status
