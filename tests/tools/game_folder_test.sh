#!/usr/bin/env bash
# The game-folder set-up of ./run over a player's own files: a marked archive and a loose
# resource folder survive repeated set-ups byte for byte, the stand-in archive goes only
# into a folder without resources, and the build-owned mode always replaces; the package
# check and the configure step of ./run skip what is done already.
# Usage: game_folder_test.sh <build dir>
set -euo pipefail
build="$(realpath "$1")"
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../../scripts/common.sh"

work="$(mktemp -d /tmp/zanthira_game_folder_XXXXXX)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
stand_in="$build/stand_ins/Resource.vxa"
[ -f "$stand_in" ] || fail "no stand-in archive at $stand_in"

# A player's archive and loose folder, both in one game folder.
game="$work/both"
mkdir -p "$game/Resource/BGM"
{ echo "player archive"; head -c 4096 /dev/urandom; } >"$game/Resource.vxa"
{ echo "player music"; head -c 2048 /dev/urandom; } >"$game/Resource/BGM/title.ogg"
mkdir -p "$game/MapData"
{ echo "edited map"; head -c 1024 /dev/urandom; } >"$game/MapData/03.vxe"
before="$(cd "$game" && find . -type f | sort | xargs sha256sum)"
prepare_game_folder "$build" "$game"
prepare_game_folder "$build" "$game"
# The missing stand-in maps come in beside the edited one, and the build's demo and its stamp.
after="$(cd "$game" && find . -type f -not -name '0[0-24-7].vxe' -not -name 'demo1.dat*' | sort | xargs sha256sum)"
[ "$before" = "$after" ] || fail "the player's files changed: $before // $after"
[ "$(ls "$game/MapData" | wc -l)" = 8 ] || fail "the stand-in maps were not put in"
for folder in Data Replay ScreenShot MapData Wallpaper; do
  [ -d "$game/$folder" ] || fail "no $folder folder"
done

# A loose folder alone: no stand-in archive is put beside it.
game="$work/loose"
mkdir -p "$game/Resource"
echo "player picture" >"$game/Resource/bg01.png"
prepare_game_folder "$build" "$game"
[ ! -e "$game/Resource.vxa" ] || fail "a stand-in archive was put beside a loose folder"
[ "$(cat "$game/Resource/bg01.png")" = "player picture" ] || fail "the loose folder changed"

# An empty folder gets the stand-ins; deleting the archive brings them back.
game="$work/empty"
prepare_game_folder "$build" "$game"
cmp -s "$stand_in" "$game/Resource.vxa" || fail "the stand-in archive was not copied"
rm "$game/Resource.vxa"
prepare_game_folder "$build" "$game"
cmp -s "$stand_in" "$game/Resource.vxa" || fail "the stand-ins did not come back"
ls "$game" | grep -q part && fail "a temporary copy was left behind"

# The reusable step: "missing" keeps what is there, "always" replaces.
echo "edited map" >"$work/map.vxe"
echo "built map" >"$work/built.vxe"
place_file missing "$work/built.vxe" "$work/map.vxe"
[ "$(cat "$work/map.vxe")" = "edited map" ] || fail "place_file missing replaced a file"
place_file missing "$work/built.vxe" "$work/new/01.vxe"
[ "$(cat "$work/new/01.vxe")" = "built map" ] || fail "place_file missing did not copy"
place_file always "$work/built.vxe" "$work/map.vxe"
[ "$(cat "$work/map.vxe")" = "built map" ] || fail "place_file always did not replace"
if (place_file missing "$work/none" "$work/other.vxe") 2>/dev/null; then fail "a missing source passed"; fi

# The test folders of ./test are refreshed: the current stand-ins replace an old archive.
game="$work/refresh"
mkdir -p "$game"
echo "old stand-ins" >"$game/Resource.vxa"
prepare_game_folder "$build" "$game" --refresh
cmp -s "$stand_in" "$game/Resource.vxa" || fail "--refresh kept an old archive"
# The package check: one query, and only what is not installed goes to apt-get (stubbed).
apt-get() { echo "apt-get $*" >>"$work/apt.log"; }
sudo() { "$@"; }
: >"$work/apt.log"
install_packages bash coreutils
[ ! -s "$work/apt.log" ] || fail "installed packages were installed again: $(cat "$work/apt.log")"
install_packages bash zanthira-no-such-package coreutils
[ "$(tail -1 "$work/apt.log")" = "apt-get install -y zanthira-no-such-package" ] ||
  fail "the missing package was not asked for: $(cat "$work/apt.log")"
unset -f apt-get sudo

# The configure step is skipped only for a build folder of this source, Ninja and the same values.
cached="$work/configured"
mkdir -p "$cached"
touch "$cached/build.ninja"
printf '%s\n' "# a comment" "CMAKE_HOME_DIRECTORY:INTERNAL=$ROOT" "CMAKE_GENERATOR:INTERNAL=Ninja" \
  "CMAKE_BUILD_TYPE:STRING=Release" "BUILD_TESTING:BOOL=OFF" >"$cached/CMakeCache.txt"
configured_alike "$cached" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF || fail "the same options configured again"
for options in -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DZANTHIRA_BENCH=OFF -DBUILD_TESTING= -GNinja; do
  if configured_alike "$cached" "$options"; then fail "$options passed for configured"; fi
done
sed -i 's/=Ninja$/=Unix Makefiles/' "$cached/CMakeCache.txt"
if configured_alike "$cached" -DBUILD_TESTING=OFF; then fail "another generator passed"; fi
sed -i 's/=Unix Makefiles$/=Ninja/; s|^CMAKE_HOME_DIRECTORY:INTERNAL=.*|CMAKE_HOME_DIRECTORY:INTERNAL=/elsewhere|' "$cached/CMakeCache.txt"
if configured_alike "$cached" -DBUILD_TESTING=OFF; then fail "another source passed"; fi
if configured_alike "$work/none" -DBUILD_TESTING=OFF; then fail "a missing build folder passed"; fi
echo "game folder set-up: player files kept, packages asked for once, configure skipped alike"
