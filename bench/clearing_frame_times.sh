#!/usr/bin/env bash
# The clearing runs of tests/fixtures/ played back with every pass painted and timed, by hand:
# once on one CPU (one worker) and once on every CPU the process may use.
# Usage: bench/clearing_frame_times.sh RELEASE_BUILD [STAGES] [ONE_CPU]
#   STAGES: letters, default ABCDEFGH; ONE_CPU: the CPU of the one-worker runs, default 5.
# Prints, per run and setting, stage_run's percentile lines (loads left out and counted apart).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "$1")"
stages="${2:-ABCDEFGH}"
cpu="${3:-5}"
folder="$(mktemp -d "${TMPDIR:-/tmp}/zanthira_frame_times_XXXXXX")"
trap 'rm -rf "$folder"' EXIT
mkdir -p "$folder"/{Data,Replay,MapData}
cp "$build"/stand_in_maps/MapData/*.vxe "$folder/MapData/"
ln -s "$build/stand_ins/Resource.vxa" "$folder/Resource.vxa"

for (( i = 0; i < ${#stages}; i++ )); do
  stage="${stages:i:1}"
  cp "$root/tests/fixtures/clear_$stage.rep" "$folder/Replay/clear.rep"
  for setting in one every; do
    pin=()
    [ "$setting" = one ] && pin=(taskset -c "$cpu")
    echo "== $stage, $setting (load average $(cut -d' ' -f1-3 /proc/loadavg))"
    (cd "$folder" && "${pin[@]}" "$build/tools/stage_run/stage_run" --play clear.rep --frame-times \
       2>&1 >/dev/null | grep -v '^$')
  done
done
