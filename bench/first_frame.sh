#!/usr/bin/env bash
# Launch-to-first-frame of the real executable in a virtual X display, by hand:
# a preloaded shim notes the window and the first presented frame and ends the run.
# Usage: bench/first_frame.sh <zanthira executable> <game folder> [runs] [cpu list]
# The cpu list (taskset's form: "6", "0-7", "1,3") pins each run to those CPUs, which also
# sizes the worker pool; without it the run may use every CPU.
# Prints each run's window, renderer and first-frame times in ms, then their medians;
# from the renderer to the first frame is the rest of start-up, the resource loads among it.
set -euo pipefail
exe="$(realpath "$1")"
game="$(realpath "$2")"
runs="${3:-9}"
cpus="${4:-}"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/zanthira_first_frame_XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
shim="$scratch/first_frame_shim.so"
cc -O2 -shared -fPIC -o "$shim" "$(dirname "$0")/first_frame_shim.c" -ldl

xvfb-run -a bash -c '
  exe="$1"; game="$2"; runs="$3"; cpus="$4"; shim="$5"
  cd "$game"
  pin=(); [ -n "$cpus" ] && pin=(taskset -c "$cpus")
  echo "cpus: ${cpus:-all}"
  windows=(); renderers=(); frames=(); loads=()
  for i in $(seq 1 "$runs"); do
    start=$(date +%s%N)
    out=$(LD_PRELOAD="$shim" "${pin[@]}" "$exe" 2>&1 >/dev/null | grep first-frame-shim || true)
    w=$(echo "$out" | awk "\$2 == \"window\" {print \$3}")
    r=$(echo "$out" | awk "\$2 == \"renderer\" {print \$3}" | tail -1)
    f=$(echo "$out" | awk "\$2 == \"frame\" {print \$3}")
    [ -n "$w" ] && [ -n "$r" ] && [ -n "$f" ] || { echo "run $i: no frame seen"; continue; }
    windows+=($(( (w - start) / 1000000 ))); renderers+=($(( (r - start) / 1000000 )))
    frames+=($(( (f - start) / 1000000 ))); loads+=($(( (f - r) / 1000000 )))
    echo "run $i: window ${windows[-1]} ms, renderer ${renderers[-1]} ms, first frame ${frames[-1]} ms"
  done
  median() { printf "%s\n" "$@" | sort -n | awk "{a[NR]=\$1} END {print a[int((NR+1)/2)]}"; }
  echo "median: window $(median "${windows[@]}") ms, renderer $(median "${renderers[@]}") ms," \
    "first frame $(median "${frames[@]}") ms (renderer to first frame $(median "${loads[@]}") ms)"
' _ "$exe" "$game" "$runs" "$cpus" "$shim"
rm -rf "$(dirname "$shim")"
