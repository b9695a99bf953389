#!/usr/bin/env bash
# Runs the autoplayer from ten seeds per stand-in stage (not the fixtures' seeds) and reports,
# per stage, how many runs clear, the median frames to the clear, and the retries and defeats
# the runs met on the way. Run by hand (an hour or more on 8 cores); not part of ./test.
#   tools/autoplay/clear_seeds.sh [BUILD_DIR] [STAGES] [JOBS]   (default build/release, ABCDEFGH, nproc)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
BUILD="$(realpath "${1:-$ROOT/build/release}")"
STAGES="${2:-ABCDEFGH}"
JOBS="${3:-$(nproc)}"
SEEDS=(11 22 33 44 55 66 77 88 99 110)
work="$(mktemp -d "${TMPDIR:-/tmp}/zanthira_seeds_XXXXXX")"
trap 'rm -rf "$work"' EXIT

run_one() {  # stage seed: one run in its own folder, its last stderr line kept
  local stage="$1" seed="$2" dir
  dir="$(scratch_game_folder "$BUILD" "$1_$2" "$work")" || return
  (cd "$dir" && "$BUILD/tools/autoplay/autoplay_run" "$stage" --seed "$seed" --slot 0 >/dev/null 2>run.err || true)
  tail -1 "$dir/run.err" >"$dir/result"
  cat "$dir/result"  # each run's line as it ends
}
export -f run_one scratch_game_folder
export BUILD work
for ((i = 0; i < ${#STAGES}; i++)); do
  for seed in "${SEEDS[@]}"; do echo "${STAGES:i:1} $seed"; done
done | xargs -P "$JOBS" -n 2 bash -c 'run_one "$0" "$1"'

printf '%-6s %-8s %-14s %-8s %s\n' stage cleared median-frames retries defeats
for ((i = 0; i < ${#STAGES}; i++)); do
  stage="${STAGES:i:1}"
  results="$(cat "$work/zanthira_${stage}"_*/result 2>/dev/null || true)"
  # "not cleared after" also holds " cleared after": match the stage's own ": cleared".
  frames="$(grep ': cleared after ' <<<"$results" | sed -E 's/.*cleared after ([0-9]+).*/\1/' | sort -n || true)"
  n=$(grep -c . <<<"$frames" || true)
  median=-
  if ((n > 0)); then
    mapfile -t list <<<"$frames"
    median=$(( n % 2 ? list[n / 2] : (list[n / 2 - 1] + list[n / 2]) / 2 ))
  fi
  totals="$(awk '{ for (f = 1; f <= NF; ++f) { if ($f == "retries,") r += $(f - 1); if ($f == "defeats") d += $(f - 1) } }
                 END { printf "%-8d %d", r, d }' <<<"$results")"
  printf '%-6s %-8s %-14s %s\n' "$stage" "$n/10" "$median" "$totals"
done
