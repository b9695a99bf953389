#!/usr/bin/env bash
# Records the golden replays in tests/fixtures/: one run per stand-in stage with its
# per-frame hash lines. Run by hand, on purpose, when the game's play changes:
#   tools/stage_run/record_fixtures.sh [BUILD_DIR]      (default build/release)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
BUILD="$(realpath "${1:-$ROOT/build/release}")"
FRAMES=1200
folder="$(scratch_game_folder "$BUILD" fixtures)"
trap 'rm -rf "$folder"' EXIT
cd "$folder"
i=0
for stage in A B C D E F G H; do
  "$BUILD/tools/stage_run/stage_run" "$stage" --frames "$FRAMES" --seed $((7001 + 131 * i)) --record 1 \
    >"$ROOT/tests/fixtures/stage_$stage.lines" 2>/dev/null
  mv Replay/kvo_01.rep "$ROOT/tests/fixtures/stage_$stage.rep"
  i=$((i + 1))
done
echo "recorded $i stages of $FRAMES frames into tests/fixtures/"
