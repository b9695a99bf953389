#!/usr/bin/env bash
# Runs the autoplayer from ten seeds per stand-in stage (not the fixtures' seeds) and reports,
# per stage, how many runs clear, the median frames to the clear, and the retries and defeats
# the runs met on the way. Run by hand (an hour or more on 8 cores); not part of ./test.
#   tools/autoplay/clear_seeds.sh [BUILD_DIR] [STAGES] [JOBS]   (default build/release, ABCDEFGH, nproc)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="$(realpath "${1:-$ROOT/build/release}")"
STAGES="${2:-ABCDEFGH}"
JOBS="${3:-$(nproc)}"
SEEDS=(11 22 33 44 55 66 77 88 99 110)
work="$(mktemp -d /tmp/zanthira_seeds_XXXXXX)"
trap 'rm -rf "$work"' EXIT

run_one() {  # stage seed: one run in its own folder, its last stderr line kept
  local stage="$1" seed="$2" dir="$work/$1_$2"
  mkdir -p "$dir"/{Data,Replay,MapData}
  cp "$BUILD"/stand_in_maps/MapData/*.vxe "$dir/MapData/"
  ln -s "$BUILD/stand_ins/Resource.vxa" "$dir/Resource.vxa"
  (cd "$dir" && "$BUILD/tools/autoplay/autoplay_run" "$stage" --seed "$seed" --slot 0 >/dev/null 2>run.err || true)
  tail -1 "$dir/run.err" >"$dir/result"
  cat "$dir/result"  # each run's line as it ends
}
export -f run_one
export BUILD work
for ((i = 0; i < ${#STAGES}; i++)); do
  for seed in "${SEEDS[@]}"; do echo "${STAGES:i:1} $seed"; done
done | xargs -P "$JOBS" -n 2 bash -c 'run_one "$0" "$1"'

printf '%-6s %-8s %-14s %-8s %s\n' stage cleared median-frames retries defeats
for ((i = 0; i < ${#STAGES}; i++)); do
  stage="${STAGES:i:1}"
  cat "$work/${stage}"_*/result | awk -v stage="$stage" '
    { for (f = 1; f <= NF; ++f) {
        if ($f == "after") frames = $(f + 1)
        if ($f == "retries,") retries += $(f - 1)
        if ($f == "defeats") defeats += $(f - 1) }
      if ($0 ~ / cleared after /) { n++; list[n] = frames } }
    END {
      asort(list); median = n ? (n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2) : "-"
      printf "%-6s %d/10     %-14s %-8d %d\n", stage, n, median, retries, defeats }'
done
