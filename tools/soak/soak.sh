#!/usr/bin/env bash
# The long soak, by hand (not run by ./test): builds the sanitized build (ASan and UBSan,
# build/sanitize) and its game folder, then plays each stage's road for 180,000 frames with
# seeded random input, and one chain per stage on hostile player files. Prints each soak's
# memory figures and time, and any sanitizer report; exits non-zero when any soak failed.
#
#   tools/soak/soak.sh [STAGES] [--frames N] [--seed S] [--paint-every N] [--jobs N]
#
# STAGES: letters, e.g. AC (default ABCDEFGH). --paint-every 1 (the default) paints every
# stage frame: about 30 minutes a stage on one core; --jobs runs that many stages at once
# (default 2). Logs go to build/sanitize/soak/. SOAK_BUILD=DIR soaks DIR's soak as it is, in
# its game folder DIR/game, without building (the failure test of this script).
# No set -e: a failing soak must still leave its status and the report must still be written.
set -u
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
source "$ROOT/scripts/common.sh"

stages=ABCDEFGH frames=180000 seed=1 paint=1 jobs=2
while [ $# -gt 0 ]; do
  case "$1" in
    --frames) frames="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --paint-every) paint="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    [A-H]*) stages="$1"; shift ;;
    *) echo "usage: $0 [STAGES] [--frames N] [--seed S] [--paint-every N] [--jobs N]" >&2; exit 2 ;;
  esac
done

if [ -n "${SOAK_BUILD:-}" ]; then
  build="$SOAK_BUILD"
else
  build="$ROOT/build/sanitize"
  configure_and_build "$build" Debug -DBUILD_TESTING=ON -DZANTHIRA_SANITIZE=ON || exit 1
  prepare_game_folder "$build" "$build/game" --refresh || exit 1
fi
logs="$build/soak"
mkdir -p "$logs" || exit 1
# An earlier soak's status must never pass for this one's.
rm -f "$logs"/*.rc
# Every report ends the soak with a non-zero status; leaks are reported at exit.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# soak_one NAME ARGS...: one soak, its output in $logs/NAME.log, its status in $logs/NAME.rc.
soak_one() {
  local name="$1"; shift
  local started=$SECONDS rc=0
  "$build/tools/soak/soak" "$@" --data "$build/game" --quiet >"$logs/$name.log" 2>&1 || rc=$?
  echo "$rc" >"$logs/$name.rc"
  echo "wall: $((SECONDS - started)) s" >>"$logs/$name.log"
}

names=()
for ((i = 0; i < ${#stages}; ++i)); do
  s="${stages:i:1}"
  names+=("$s" "${s}_hostile")
done
running=0
for name in "${names[@]}"; do
  s="${name:0:1}"
  if [ "$name" = "$s" ]; then
    soak_one "$name" "$s" --frames "$frames" --seed "$seed" --paint-every "$paint" &
  else
    soak_one "$name" "$s" --frames 1 --seed "$seed" --hostile &
  fi
  running=$((running + 1))
  # Each soak's status is read from its .rc below; a failed one must not end this script.
  if [ "$running" -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
done
wait

status=0
for name in "${names[@]}"; do
  # A soak that left no status (its shell killed) counts as failed.
  rc="$(cat "$logs/$name.rc" 2>/dev/null || echo "none")"
  echo "== $name: exit $rc"
  # The figures, and any sanitizer report in full.
  grep -E "^(resident memory|live heap|time|wall):" "$logs/$name.log" 2>/dev/null || true
  if [ "$rc" != 0 ] || grep -qE "Sanitizer|runtime error" "$logs/$name.log" 2>/dev/null; then
    grep -vE "^(resident memory|live heap|time|wall):" "$logs/$name.log" 2>/dev/null
    status=1
  fi
done
exit $status
