#!/usr/bin/env bash
# The stage harness in a real (virtual) window: stage C for 600 frames, then a clean exit.
# Usage: stage_window.sh <stage_run executable> <build dir>
set -euo pipefail
exe="$(realpath "$1")"
build="$(realpath "$2")"
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../../scripts/common.sh"

folder="$(mktemp -d /tmp/zanthira_stage_window_XXXXXX)"
trap 'rm -rf "$folder"' EXIT
prepare_game_folder "$build" "$folder"
cd "$folder"
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
status=0
timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" "$exe" --window C --frames 600 --quiet >out.txt 2>err.txt || status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL: stage_run --window ended with status $status"
  cat err.txt
  exit 1
fi
if ! grep -q "ended in scene 4" err.txt; then
  echo "FAIL: the stage did not run its 600 frames"
  cat err.txt out.txt
  exit 1
fi
echo "stage window: $(cat out.txt)"
