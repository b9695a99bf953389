#!/usr/bin/env bash
# The painting threads under ThreadSanitizer: a build of the platform's tests and stage_run
# only (to keep ./test short), the tests run, and one clearing run played back painting every
# eighth pass and its whole fight, whose lines must be the fixture's. Any report fails.
#   scripts/tsan_check.sh TSAN_BUILD RELEASE_BUILD [STAGE]
# The Release build lends its stand-in resources and maps.
set -euo pipefail
source "$(dirname "$0")/common.sh"
build="$(realpath -m "$1")"
release="$(realpath "$2")"
stage="${3:-A}"  # the clearing run with the fewest passes to paint

targets=(stage_run)
for source in "$ROOT"/tests/platform/*_test.cpp; do targets+=("platform_$(basename "$source" .cpp)"); done
cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DZANTHIRA_TSAN=ON >/dev/null
cmake --build "$build" -j "$JOBS" --target "${targets[@]}"

export TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}"
log="$(mktemp -d "${TMPDIR:-/tmp}/zanthira_tsan_XXXXXX")"
trap 'rm -rf "$log"' EXIT

# One clearing run, painted every eighth pass and through the whole fight: the long pole,
# so it starts first and the test programs run beside it.
folder="$(scratch_game_folder "$release" tsan_game "$log")"
cp "$ROOT/tests/fixtures/clear_$stage.rep" "$folder/Replay/clear.rep"
(cd "$folder" && "$build/tools/stage_run/stage_run" --play clear.rep --summary --paint-every 8 --paint-fight \
   >"$log/played.lines" 2>"$log/played.err") &
run=$!

# Each test program from the build folder, as ctest runs them, several at once.
failed=0
printf '%s\n' "${targets[@]:1}" |
  xargs -P "$JOBS" -I{} sh -c 'cd "$0" && "./$1" --gtest_brief=1 >"$2/$1.out" 2>&1' "$build" {} "$log" || true
for target in "${targets[@]:1}"; do
  if grep -q "ThreadSanitizer\|FAILED\|Segmentation\|Aborted" "$log/$target.out" || ! grep -q "PASSED" "$log/$target.out"; then
    echo "tsan_check: $target" >&2
    grep -A30 "WARNING: ThreadSanitizer\|FAILED" "$log/$target.out" | head -60 >&2 || tail -20 "$log/$target.out" >&2
    failed=1
  fi
done

if ! wait "$run"; then
  echo "tsan_check: clearing run $stage" >&2
  grep -A30 "WARNING: ThreadSanitizer" "$log/played.err" | head -60 >&2 || tail -20 "$log/played.err" >&2
  failed=1
elif ! cmp -s "$log/played.lines" "$ROOT/tests/fixtures/clear_$stage.lines"; then
  echo "tsan_check: clearing run $stage plays back differently" >&2
  diff "$ROOT/tests/fixtures/clear_$stage.lines" "$log/played.lines" | head -5 >&2 || true
  failed=1
fi
[ "$failed" = 0 ] && echo "tsan_check: ${#targets[@]} programs, no report"
exit "$failed"
