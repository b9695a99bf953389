#!/usr/bin/env bash
# The attract demo in the game-folder set-up: recording it leaves the player's Data/ and
# replay slots byte for byte and leaves no scratch folder behind; after the map editor has
# changed stage B's map the set-up records the demo again on that map, and the game plays
# it back to exactly the recorded state hashes.
# Usage: attract_demo_set_up_test.sh <build dir>
set -euo pipefail
build="$(realpath "$1")"
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../../scripts/common.sh"

work="$(mktemp -d /tmp/zanthira_demo_set_up_XXXXXX)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
make_demo="$build/tools/make_demo/make_demo"
stage_run="$build/tools/stage_run/stage_run"
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"

# A player's folder: marked data files, all ten replay slots, an old demo.
game="$work/game"
mkdir -p "$game/Data" "$game/Replay"
for f in cnf.dat data.sav config.sav score.sav key.inf; do
  { echo "player $f"; head -c 512 /dev/urandom; } >"$game/Data/$f"
done
for n in 01 02 03 04 05 06 07 08 09 10; do
  { echo "player replay $n"; head -c 2048 /dev/urandom; } >"$game/Replay/kvo_$n.rep"
done
echo "a demo of an older build" >"$game/Replay/demo1.dat"
marked() { (cd "$game" && find Data Replay -type f -not -name demo1.dat | sort | xargs sha256sum); }
before="$(marked)"
prepare_game_folder "$build" "$game"
prepare_game_folder "$build" "$game"
[ "$before" = "$(marked)" ] || fail "the player's data or replays changed"
[ -z "$(ls -A "$TMPDIR")" ] || fail "scratch left behind: $(ls -A "$TMPDIR")"
size="$(stat -c %s "$game/Replay/demo1.dat")"
frames="$(od -An -tu4 -j15 -N4 "$game/Replay/demo1.dat" | tr -d ' ')"
stage="$(od -An -tu4 -j7 -N4 "$game/Replay/demo1.dat" | tr -d ' ')"
[ "$stage" = 1 ] || fail "the demo is of stage $stage"
[ "$frames" -ge 1800 ] && [ "$size" = $((287 + 4 * frames)) ] || fail "the demo breaks the replay rules ($size bytes, $frames frames)"
# The HUD shows the player's best score, and the state hash covers it: the playbacks below
# run on default data, as the recording does.
rm -f "$game"/Data/*

# The recording and its playback in the game folder, as state-hash lines.
record_and_play() {
  "$make_demo" "$game" "$work/recorded.dat" --print >"$work/recorded.lines"
  cmp -s "$work/recorded.dat" "$game/Replay/demo1.dat" || fail "the set-up's demo is not the tool's recording"
  (cd "$game" && "$stage_run" --play demo1.dat --no-paint 2>/dev/null) >"$work/played.lines"
  cmp -s "$work/recorded.lines" "$work/played.lines" ||
    fail "the playback left the recording at line $(cmp "$work/recorded.lines" "$work/played.lines" | awk '{print $NF}')"
}
record_and_play
cp "$work/recorded.lines" "$work/stock.lines"

# The editor takes away the ledge she lands on first (row 11, columns 5..9 of stage B).
printf '\0\0\0\0\0' | dd of="$game/MapData/01.vxe" bs=1 seek=$((8 + 5 + 120 * 11)) conv=notrunc status=none
cp "$game/MapData/01.vxe" "$work/edited.vxe"
prepare_game_folder "$build" "$game"
cmp -s "$work/edited.vxe" "$game/MapData/01.vxe" || fail "the edited map was replaced"
record_and_play
cmp -s "$work/stock.lines" "$work/recorded.lines" && fail "the demo did not run on the edited map"
echo "attract demo set-up: player files kept, edited map recorded and played back alike"
