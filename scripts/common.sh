# Shared set-up of ./run and ./test: Debian packages, configure and build, the game folder.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="$(nproc 2>/dev/null || echo 2)"

PACKAGES=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libpng-dev zlib1g-dev libjpeg-dev libvorbis-dev libogg-dev libmpg123-dev libtheora-dev
  libfreetype-dev libfontconfig-dev fonts-wqy-microhei
  libsoxr-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth clang libclang-rt-14-dev
)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
}

# configure_and_build DIR BUILD_TYPE [extra cmake args...]
configure_and_build() {
  local dir="$1" type="$2"; shift 2
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

# prepare_game_folder BUILD_DIR GAME_DIR: the folders the game writes into, and the stand-in resources.
prepare_game_folder() {
  local build="$1" game="$2"
  mkdir -p "$game"/{Data,Replay,ScreenShot,MapData,Wallpaper}
  if [ -x "$build/tools/make_resources/make_resources" ]; then
    "$build/tools/make_resources/make_resources" "$game"
  fi
  if [ -x "$build/tools/vxapack/vxapack" ] && [ -d "$game/Resource" ]; then
    "$build/tools/vxapack/vxapack" "$game/Resource" "$game/Resource.vxa"
    rm -rf "$game/Resource"
  fi
}
