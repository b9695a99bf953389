#!/usr/bin/env bash
# The real executable in a virtual X display: it must open its window, keep running,
# and end with status 0 soon after SIGTERM (the window system's way of closing it).
# Without any display it must end at once with -1 and say why; without sound it goes on silent.
# Usage: window_smoke.sh <zanthira executable> <build dir>
set -euo pipefail

if [ "${1:-}" = "--inside" ]; then
  exe="$2"
  "$exe" >stdout.txt 2>stderr.txt &
  pid=$!
  sleep 3
  if ! kill -0 "$pid" 2>/dev/null; then
    status=0
    wait "$pid" || status=$?
    echo "FAIL: the game ended by itself within 3 seconds (status $status)"
    cat stderr.txt
    exit 1
  fi
  kill -TERM "$pid"
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    echo "FAIL: the game did not end within 5 seconds of SIGTERM"
    exit 1
  fi
  status=0
  wait "$pid" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "FAIL: the game ended with status $status"
    cat stderr.txt
    exit 1
  fi
  echo "window smoke: clean exit"
  exit 0
fi

exe="$(realpath "$1")"
build="$(realpath "$2")"
script="$(realpath "${BASH_SOURCE[0]}")"
source "$(dirname "$script")/../../scripts/common.sh"

folder="$(mktemp -d /tmp/zanthira_smoke_XXXXXX)"
trap 'rm -rf "$folder"' EXIT
prepare_game_folder "$build" "$folder"
cd "$folder"
export SDL_AUDIODRIVER=dummy
# In sanitizer builds: the display and bus libraries SDL loads and unloads at run time keep
# a few blocks the leak checker cannot even attribute; our own leaks show in the unit tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# With no display at all the game ends at once with -1 and says why, instead of running unseen.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$exe" >/dev/null 2>nodisplay.txt || status=$?
if [ "$status" -ne 255 ] || ! grep -q "^No display" nodisplay.txt || ! grep -q "^No display" Log.txt; then
  echo "FAIL: without a display the game ended with status $status, saying:"
  cat nodisplay.txt
  exit 1
fi
# Without a sound device the game goes on silent and says so in one line of its own; the
# back-ends' own error lines (ALSA prints nine) stay out of the terminal.
drivers="nosuch"
[ -e /dev/snd ] || drivers="$drivers alsa"
for driver in $drivers; do
  status=0
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=$driver timeout 4 "$exe" >/dev/null 2>nosound.txt || status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 124 ]; then
    echo "FAIL: with the audio driver $driver the game ended with status $status"
    cat nosound.txt
    exit 1
  fi
  if [ "$(wc -l <nosound.txt)" -ne 1 ] || ! grep -q "^Sound: .*silent" nosound.txt || ! grep -q "^Sound: .*silent" Log.txt; then
    echo "FAIL: with the audio driver $driver the game said:"
    cat nosound.txt
    exit 1
  fi
done

xvfb-run -a -s "-screen 0 1024x768x24" bash "$script" --inside "$exe"
