#!/usr/bin/env bash
# The clearing runs of tests/fixtures/ played back with every pass painted and timed, by hand:
# on one CPU (one worker) and on every CPU the process may use.
# Usage: bench/clearing_frame_times.sh RELEASE_BUILD [STAGES] [ONE_CPU] [PLAYS]
#   STAGES: letters, default ABCDEFGH; ONE_CPU: the CPU of the one-worker runs, default 5;
#   PLAYS: plays of each run and setting, default 1.
# Prints, per run, setting and play, stage_run's percentile lines (loads left out and counted
# apart). With more than one play, also each pass's least time over the plays and the heaviest
# of those: a pass the machine held up in one play is seldom held up in every play, so this
# is the heaviest pass by its own drawing.
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
root="$ROOT"
build="$(realpath "$1")"
stages="${2:-ABCDEFGH}"
cpu="${3:-5}"
plays="${4:-1}"
folder="$(scratch_game_folder "$build" frame_times)"
trap 'rm -rf "$folder"' EXIT

for (( i = 0; i < ${#stages}; i++ )); do
  stage="${stages:i:1}"
  cp "$root/tests/fixtures/clear_$stage.rep" "$folder/Replay/clear.rep"
  for setting in one every; do
    pin=()
    [ "$setting" = one ] && pin=(taskset -c "$cpu")
    for (( play = 1; play <= plays; play++ )); do
      echo "== $stage, $setting, play $play (load average $(cut -d' ' -f1-3 /proc/loadavg))"
      (cd "$folder" && "${pin[@]}" "$build/tools/stage_run/stage_run" --play clear.rep \
         --pass-times "passes_$play.txt" 2>&1 >/dev/null | grep -v '^$')
    done
    if (( plays > 1 )); then
      # Passes that loaded are left out, as in the percentiles.
      cat "$folder"/passes_*.txt | awk -v plays="$plays" -v stage="$stage" -v setting="$setting" '
        NF == 2 { if (!($1 in least) || $2 < least[$1]) least[$1] = $2; seen[$1]++ }
        END {
          for (p in least) if (seen[p] == plays) {
            n++; if (least[p] > top) { top = least[p]; at = p }
            if (least[p] > 6) over++
          }
          printf "== %s, %s: least of %d plays per pass: heaviest %.3f ms at pass %d, %d of %d passes over 6 ms\n",
                 stage, setting, plays, top, at, over, n
        }'
      rm -f "$folder"/passes_*.txt
    fi
  done
done
