#!/usr/bin/env bash
# soak.sh when soaks fail: a stand-in soak (SOAK_BUILD) fails one stage with a sanitizer
# report, kills the shell of another before it leaves a status (an old status file lies
# beside it) and passes the rest. The script must run every soak, report each one with the
# failed ones' logs in full, and exit non-zero; a run of passing soaks alone exits 0.
set -euo pipefail
script="$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../../tools/soak/soak.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/zanthira_soak_script_XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "$out"; exit 1; }

mkdir -p "$work/tools/soak" "$work/soak"
cat >"$work/tools/soak/soak" <<'STUB'
#!/usr/bin/env bash
name="$1"
[[ " $* " == *" --hostile "* ]] && name="${1}_hostile"
echo "resident memory: 12 MB"
case "$name" in
  B) sleep 0.1; echo "==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x1"; exit 1 ;;
  C_hostile) kill -KILL "$PPID"; exit 0 ;;
  *) sleep 0.3 ;;
esac
STUB
chmod +x "$work/tools/soak/soak"
echo 0 >"$work/soak/C_hostile.rc"

status=0
out="$(SOAK_BUILD="$work" bash "$script" ABC --jobs 2 2>&1)" || status=$?
[ "$status" = 1 ] || fail "exit $status with failed soaks"
for line in "== A: exit 0" "== A_hostile: exit 0" "== B: exit 1" "== B_hostile: exit 0" "== C: exit 0" \
  "== C_hostile: exit none" "==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x1"; do
  grep -qxF "$line" <<<"$out" || fail "no line \"$line\" in the report"
done
[ "$(grep -c '^resident memory: 12 MB$' <<<"$out")" = 6 ] || fail "not every soak's figures were reported"

status=0
out="$(SOAK_BUILD="$work" bash "$script" A --jobs 2 2>&1)" || status=$?
[ "$status" = 0 ] || fail "exit $status with passing soaks"
grep -qxF "== A_hostile: exit 0" <<<"$out" || fail "no line for A_hostile"
echo "soak.sh: failed soaks reported, passing ones exit 0"
