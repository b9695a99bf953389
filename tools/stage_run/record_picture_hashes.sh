#!/usr/bin/env bash
# Rewrites the hashes in tests/fixtures/picture_hashes.txt: the placed stage frames painted
# on this build's stand-in resources, and the clearing runs' frames ("clear-EVENT" lines)
# played on its stand-in maps (a line whose run is not in tests/fixtures/ is kept as it is). Run by hand, on purpose, when the picture changes
# (never to quiet a failing test):
#   tools/stage_run/record_picture_hashes.sh [BUILD_DIR]      (default build/release)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
BUILD="$(realpath "${1:-$ROOT/build/release}")"
folder="$(scratch_game_folder "$BUILD" pictures)"
trap 'rm -rf "$folder"' EXIT
for rep in "$ROOT"/tests/fixtures/clear_?.rep; do
  if [ -e "$rep" ]; then cp "$rep" "$folder/Replay/"; fi
done
cp "$ROOT/tests/fixtures/picture_hashes.txt" "$folder/hashes.txt"
cd "$folder"
"$BUILD/tools/stage_run/stage_run" --picture-hashes hashes.txt
cp hashes.txt "$ROOT/tests/fixtures/picture_hashes.txt"
