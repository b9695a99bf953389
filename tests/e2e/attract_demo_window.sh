#!/usr/bin/env bash
# By hand (it takes about a minute): the real executable as a new player starts it, in a
# virtual X display, left alone on the title until the attract demo of stage B plays, then a
# button (Z) after the demo's frame 180, which must bring the title back. Pictures of the
# screen before, during and after go to OUT_DIR; the game must still run at the end.
# Usage: attract_demo_window.sh <zanthira executable> <build dir> <out dir>
set -euo pipefail

if [ "${1:-}" = "--inside" ]; then
  exe="$2" out="$3"
  "$exe" >stdout.txt 2>stderr.txt &
  pid=$!
  shot() { sleep "$1"; import -window root "$out/$2.png"; echo "$(date +%T) $2"; }
  shot 20 1-title             # logo 7.5 s, then the title
  shot 22 2-title-idle        # title frame ~1,900: the demo is about to start
  shot 6 3-demo               # ~41 s in: the demo began, frames ~300
  shot 4 4-demo-later
  xdotool key --delay 100 z   # a button after the demo's frame 180
  shot 3 5-after-button
  shot 3 6-title-again
  kill -0 "$pid" || { echo "FAIL: the game ended by itself"; cat stderr.txt; exit 1; }
  kill -TERM "$pid"
  wait "$pid" || true
  exit 0
fi

exe="$(realpath "$1")"
build="$(realpath "$2")"
out="$(realpath -m "$3")"
script="$(realpath "${BASH_SOURCE[0]}")"
source "$(dirname "$script")/../../scripts/common.sh"
mkdir -p "$out"
folder="$(mktemp -d /tmp/zanthira_demo_window_XXXXXX)"
trap 'rm -rf "$folder"' EXIT
prepare_game_folder "$build" "$folder"
cd "$folder"
sha256sum Replay/demo1.dat >"$out/demo1.sha256"
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
xvfb-run -a -s "-screen 0 1024x768x24" bash "$script" --inside "$exe" "$out"
sha256sum -c "$out/demo1.sha256" >/dev/null || { echo "FAIL: the demo file changed"; exit 1; }
cp Log.txt "$out/" 2>/dev/null || true
echo "pictures in $out"
