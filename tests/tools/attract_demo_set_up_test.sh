#!/usr/bin/env bash
# The attract demo in the game-folder set-up: recording it leaves the player's Data/ and
# replay slots byte for byte and leaves no scratch folder behind; a set-up with nothing
# changed keeps the demo, one after a change to what it depends on (the game, make_demo, the
# resources, the demo itself cut, edited or deleted) records it again, --refresh always does;
# after the map editor has changed stage B's map the set-up records the demo again on that
# map, and the game plays it back to exactly the recorded state hashes.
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
marked() { (cd "$game" && find Data Replay -type f -not -name 'demo1.dat*' | sort | xargs sha256sum); }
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

# Recorded again only when something it depends on changed. The demo's inode tells: a new
# recording is copied in under another name and renamed over it.
demo="$game/Replay/demo1.dat"
cp "$demo" "$work/good.dat"
recorded() { [ "$(stat -c %i "$demo" 2>/dev/null)" != "$1" ]; }
expect_set_up() {  # WANT DESCRIPTION BUILD [--refresh]
  local inode
  inode="$(stat -c %i "$demo" 2>/dev/null || echo none)"
  prepare_game_folder "$3" "$game" ${4:-}
  if recorded "$inode"; then
    [ "$1" = records ] || fail "$2: the demo was recorded again"
  else
    [ "$1" = keeps ] || fail "$2: the demo was not recorded again"
  fi
  cmp -s "$demo" "$work/good.dat" || fail "$2: the demo is not the build's recording"
  [ -f "$demo.stamp" ] || fail "$2: no stamp"
}
expect_set_up keeps "nothing changed" "$build"
# The rules on a build folder whose make_demo hands out that recording at once.
other="$work/build"
mkdir -p "$other/tools/make_demo"
echo "game 1" >"$other/zanthira"
printf '#!/bin/sh\n# make_demo 1\ncp "%s" "$2"\n' "$work/good.dat" >"$other/tools/make_demo/make_demo"
chmod +x "$other/tools/make_demo/make_demo"
ln -s "$build/stand_ins" "$other/stand_ins"
ln -s "$build/stand_in_maps" "$other/stand_in_maps"
expect_set_up records "another build" "$other"
expect_set_up keeps "nothing changed" "$other"
head -c 300 "$work/good.dat" >"$demo"
expect_set_up records "the demo cut" "$other"
printf '\x7f' | dd of="$demo" bs=1 seek=400 conv=notrunc status=none
expect_set_up records "the demo edited" "$other"
rm "$demo"
expect_set_up records "the demo deleted" "$other"
touch -d '2001-02-03' "$game/Resource.vxa"
expect_set_up records "the archive replaced" "$other"
mkdir -p "$game/Resource"
echo "a loose picture" >"$game/Resource/bg01.png"
expect_set_up records "a loose resource added" "$other"
expect_set_up keeps "nothing changed" "$other"
rm -r "$game/Resource"
expect_set_up records "the loose resources gone" "$other"
echo "game 2" >"$other/zanthira"
expect_set_up records "another game" "$other"
echo "# make_demo 2" >>"$other/tools/make_demo/make_demo"
expect_set_up records "another make_demo" "$other"
expect_set_up records "--refresh" "$other" --refresh
expect_set_up keeps "nothing changed" "$other"
rm "$demo.stamp"
expect_set_up records "the stamp deleted" "$other"
[ "$before" = "$(marked)" ] || fail "the player's data or replays changed"
[ -z "$(ls -A "$TMPDIR")" ] || fail "scratch left behind: $(ls -A "$TMPDIR")"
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
inode="$(stat -c %i "$demo")"
prepare_game_folder "$build" "$game"
recorded "$inode" || fail "the edited map did not record the demo again"
cmp -s "$work/edited.vxe" "$game/MapData/01.vxe" || fail "the edited map was replaced"
record_and_play
cmp -s "$work/stock.lines" "$work/recorded.lines" && fail "the demo did not run on the edited map"
echo "attract demo set-up: player files kept, edited map recorded and played back alike"
