# Shared set-up of ./run, ./test and the tools' scripts: Debian packages, configure and build,
# the game folder. Sourced, so it leaves the shell's options to each script (soak.sh must
# outlive a failing soak); every function returns non-zero at its first failed step.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="$(nproc 2>/dev/null || echo 2)"

# What building and playing the game needs (./run).
RUN_PACKAGES=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libpng-dev zlib1g-dev libjpeg-dev libvorbis-dev libogg-dev libmpg123-dev libtheora-dev
  libfreetype-dev libfontconfig-dev fonts-wqy-microhei
  libsoxr-dev
)
# The clang that builds the fuzz targets (fuzz/run), pinned with its fuzzer runtime.
CLANG_VERSION=14
# What the tests, the benchmarks and the fuzz targets add (./test).
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth "clang-$CLANG_VERSION" "libclang-rt-$CLANG_VERSION-dev"
)

# install_packages PACKAGE...: installs those not yet installed, with one update and one install.
# One dpkg-query asks for all of them (a package it does not know gives no line).
install_packages() {
  local missing=() installed p
  installed=" $(dpkg-query -W -f='${Package}:${Status}\n' "$@" 2>/dev/null |
    sed -n 's/:install ok installed$//p' | tr '\n' ' ' || true) "
  for p in "$@"; do
    [[ "$installed" == *" $p "* ]] || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update || return
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
}

# configure_and_build DIR BUILD_TYPE [extra -DNAME=VALUE cmake args...]
# The configure step is skipped when DIR is a Ninja build of this source already configured
# with these values; the build itself re-runs CMake when a CMakeLists.txt changed.
configure_and_build() {
  local dir="$1" type="$2"; shift 2
  if ! configured_alike "$dir" -DCMAKE_BUILD_TYPE="$type" "$@"; then
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null || return
  fi
  ninja -C "$dir" -j "$JOBS"
}

# configured_alike DIR -DNAME=VALUE...: true when DIR's cache holds this source, the Ninja
# generator and every one of those values.
configured_alike() {
  local dir="$1" line arg name; shift
  [ -f "$dir/CMakeCache.txt" ] && [ -f "$dir/build.ninja" ] || return 1
  local -A cached=()
  while IFS= read -r line; do
    [[ "$line" =~ ^([A-Za-z_][A-Za-z0-9_]*):[A-Z]+=(.*)$ ]] && cached[${BASH_REMATCH[1]}]="${BASH_REMATCH[2]}"
  done <"$dir/CMakeCache.txt"
  [ "${cached[CMAKE_HOME_DIRECTORY]:-}" = "$ROOT" ] && [ "${cached[CMAKE_GENERATOR]:-}" = Ninja ] || return 1
  for arg in "$@"; do
    [[ "$arg" == -D*=* ]] || return 1
    arg="${arg#-D}"
    name="${arg%%=*}"
    name="${name%%:*}"
    [ "${cached[$name]+set}" = set ] && [ "${cached[$name]}" = "${arg#*=}" ] || return 1
  done
}

# place_file MODE SOURCE DEST: puts a file the build made into a game folder.
#   missing  only when DEST does not exist: what a player or the map editor wrote stays
#   always   every time: files the build owns (the attract demo)
# The copy lands under a temporary name first, so a cut copy never passes for a player's file.
place_file() {
  local mode="$1" source="$2" dest="$3"
  if [ ! -f "$source" ]; then
    echo "place_file: $source was not built" >&2
    return 1
  fi
  if [ "$mode" = missing ] && { [ -e "$dest" ] || [ -L "$dest" ]; }; then
    return 0
  fi
  mkdir -p "$(dirname "$dest")" || return
  cp "$source" "$dest.part.$$" || return
  mv -f "$dest.part.$$" "$dest"
}

# prepare_game_folder BUILD_DIR GAME_DIR [--refresh]: the folders the game writes into, the
# stand-in archive built in BUILD_DIR/stand_ins when the folder has no resources of its
# own (neither Resource.vxa nor a loose Resource/ folder), the stand-in maps built in
# BUILD_DIR/stand_in_maps where a map is missing (an editor's saves stay), and the attract
# demo, recorded anew when what it depends on changed. --refresh (the test folders only)
# always puts the current stand-ins and maps in and always records the demo.
prepare_game_folder() {
  local build="$1" game="$2" mode=missing
  [ "${3:-}" = --refresh ] && mode=always
  mkdir -p "$game"/{Data,Replay,ScreenShot,MapData,Wallpaper} || return
  if [ "$mode" = always ] || [ ! -e "$game/Resource" ]; then
    place_file "$mode" "$build/stand_ins/Resource.vxa" "$game/Resource.vxa" || return
  fi
  local map
  for map in 00 01 02 03 04 05 06 07; do
    place_file "$mode" "$build/stand_in_maps/MapData/$map.vxe" "$game/MapData/$map.vxe" || return
  done
  place_attract_demo "$build" "$game" "$mode"
}

# demo_stamp BUILD_DIR GAME_DIR: what the attract demo depends on, one line each: the
# checksums of the game, make_demo, the folder's maps and the demo itself, and the size and
# time of every resource file (an archive may be large; copying or editing one changes its
# time).
demo_stamp() {
  local build="$1" game="$2"
  (
    set +e +o pipefail
    shopt -s nullglob
    (cd "$build" && sha256sum zanthira tools/make_demo/make_demo 2>&1)
    cd "$game" || exit 0
    sha256sum MapData/*.vxe Replay/demo1.dat 2>&1
    find -L Resource.vxa Resource -type f -printf '%p %s %T@\n' 2>/dev/null | LC_ALL=C sort
    exit 0
  )
}

# place_attract_demo BUILD_DIR GAME_DIR [MODE]: Replay/demo1.dat belongs to the build and to
# the folder's maps and resources. It is recorded again when any of them changed since the
# stamp beside it (Replay/demo1.dat.stamp) was written, or the demo was deleted, cut or
# edited; MODE "always" records it every time (make_demo works in a scratch folder of its
# own and writes nothing else). When no demo can be recorded an old one goes too: it would
# play out of step.
place_attract_demo() {
  local build="$1" game="$2" mode="${3:-always}" scratch stamp="$game/Replay/demo1.dat.stamp"
  if [ "$mode" != always ] && [ -f "$stamp" ] && [ -f "$game/Replay/demo1.dat" ] &&
    [ "$(demo_stamp "$build" "$game")" = "$(<"$stamp")" ]; then
    return 0
  fi
  rm -f "$stamp"
  scratch="$(mktemp -d "${TMPDIR:-/tmp}/zanthira_demo_out_XXXXXX")" || return
  if "$build/tools/make_demo/make_demo" "$game" "$scratch/demo1.dat"; then
    place_file always "$scratch/demo1.dat" "$game/Replay/demo1.dat" &&
      demo_stamp "$build" "$game" >"$stamp.part.$$" &&
      mv -f "$stamp.part.$$" "$stamp" || { rm -rf "$scratch"; return 1; }
  else
    echo "prepare_game_folder: no attract demo was recorded for $game" >&2
    rm -f "$game/Replay/demo1.dat"
  fi
  rm -rf "$scratch"
}

# scratch_game_folder BUILD_DIR NAME [PARENT]: prints the path of a new throw-away game folder
# (in PARENT, default $TMPDIR or /tmp) holding BUILD_DIR's stand-in maps and a link to its
# stand-in archive, for the tools that record or check runs. The caller removes it.
scratch_game_folder() {
  local build="$1" name="$2" parent="${3:-${TMPDIR:-/tmp}}" folder
  folder="$(mktemp -d "$parent/zanthira_${name}_XXXXXX")" || return
  mkdir -p "$folder"/{Data,Replay,MapData} &&
    cp "$build"/stand_in_maps/MapData/*.vxe "$folder/MapData/" &&
    ln -s "$build/stand_ins/Resource.vxa" "$folder/Resource.vxa" || { rm -rf "$folder"; return 1; }
  echo "$folder"
}
