#!/usr/bin/env bash
# Records the clearing runs in tests/fixtures/: the autoplayer on each stand-in stage from a
# fixed seed, kept as clear_X.rep (the replay) and clear_X.lines (its summary), each checked
# by playing the replay back before it is kept. Run by hand, on purpose, when the game's play
# or a map changes (never to quiet a failing test):
#   tools/autoplay/record_clears.sh [BUILD_DIR] [STAGES]      (default build/release, ABCDEFGH)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
BUILD="$(realpath "${1:-$ROOT/build/release}")"
STAGES="${2:-ABCDEFGH}"
# One seed per stage; a seed is changed only when its run stops clearing after a change.
declare -A SEED=([A]=9101 [B]=9101 [C]=9102 [D]=9101 [E]=9101 [F]=9104 [G]=9101 [H]=9103)
folder="$(scratch_game_folder "$BUILD" clears)"
trap 'rm -rf "$folder"' EXIT
cd "$folder"
failed=0
for ((i = 0; i < ${#STAGES}; i++)); do
  stage="${STAGES:i:1}"
  rm -f Replay/kvo_01.rep
  if ! "$BUILD/tools/autoplay/autoplay_run" "$stage" --seed "${SEED[$stage]}" --slot 1 >run.lines; then
    echo "stage $stage: not cleared; nothing kept" >&2
    failed=1
    continue
  fi
  mv Replay/kvo_01.rep Replay/clear.rep
  "$BUILD/tools/stage_run/stage_run" --play clear.rep --summary --no-paint >played.lines 2>/dev/null
  if ! cmp -s run.lines played.lines; then
    echo "stage $stage: the playback differs from the run; nothing kept" >&2
    diff run.lines played.lines | head -5 >&2 || true
    failed=1
    continue
  fi
  cp Replay/clear.rep "$ROOT/tests/fixtures/clear_$stage.rep"
  cp run.lines "$ROOT/tests/fixtures/clear_$stage.lines"
  echo "stage $stage: $(tail -1 run.lines)"
done
exit $failed
