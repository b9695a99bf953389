#!/usr/bin/env bash
# The other way round from the tests' fixtures: a run recorded by the sanitized build is
# played back by the Release build's stage_run, and every pass's state hash must agree.
# ./test runs it after the sanitized pass (which builds second).
#   tools/stage_run/cross_build_check.sh SANITIZED_BUILD RELEASE_BUILD [STAGE] [FRAMES]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
RECORDER="$(realpath "$1")"
PLAYER="$(realpath "$2")"
STAGE="${3:-G}"
FRAMES="${4:-2000}"
folder="$(scratch_game_folder "$RECORDER" cross)"
trap 'rm -rf "$folder"' EXIT
cd "$folder"
"$RECORDER/tools/stage_run/stage_run" "$STAGE" --frames "$FRAMES" --seed 4242 --record 1 --paint-every 50 >recorded.lines
"$PLAYER/tools/stage_run/stage_run" --play kvo_01.rep --paint-every 50 >played.lines
# The playback runs one pass more (no word) before it hands back to the title.
lines=$(wc -l <recorded.lines)
if [ "$lines" -lt "$FRAMES" ] || ! cmp -s recorded.lines <(head -n "$lines" played.lines); then
  echo "cross_build_check: stage $STAGE recorded by $RECORDER plays back differently in $PLAYER" >&2
  diff recorded.lines <(head -n "$lines" played.lines) | head -5 >&2 || true
  exit 1
fi
echo "cross_build_check: stage $STAGE, $lines passes recorded by the sanitized build, the same in Release"
