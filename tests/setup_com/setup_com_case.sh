#!/usr/bin/env bash
# One SetupDialog case through COM: the script client setup_client.vbs runs under Wine's
# cscript (or, with --com-client, the C++ client com_client.exe of the staged component) in a
# virtual desktop on a private X server, while setup_dialog_robot plays the user of the
# dialog it opens.
#   setup_com_case.sh --log NAME --robot "ACTIONS" [--com-client yes] [--out LINE]...
#                     [--call CALL]... -- COMMANDS...
# Passes when the robot's actions and checks pass, the client's output equals the --out
# lines, and the stand-in controller library logged exactly the --call entry points.
# From the test: PEXTOR_WINE, PEXTOR_PREFIX, PEXTOR_CSCRIPT (the prefix's script host of
# this bitness), PEXTOR_ROBOT_EXE, PEXTOR_ARTIFACTS, PEXTOR_PROFILE_KEY, PEXTOR_STAGE.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
winpath() { printf 'Z:%s' "${1//\//\\}"; }

log_name="" actions="" without_library="" com_client=""
expected_out=() expected_calls=()
while [ "$1" != -- ]; do
  case $1 in
    --log) log_name=$2 ;;
    --robot) actions=$2 ;;
    --out) expected_out+=("$2") ;;
    --call) expected_calls+=("$2") ;;
    --without-library) without_library=$2 ;;
    --com-client) com_client=$2 ;;
    *) fail "unknown option $1" ;;
  esac
  shift 2
done
shift

logs=$PWD/logs
mkdir -p "$logs"
sim_log=$logs/$log_name.log
rm -f "$sim_log"
touch "$sim_log"
export PEXTOR_SIM_LOG
PEXTOR_SIM_LOG=$(winpath "$sim_log")
if [ -n "$actions" ]; then
  export PEXTOR_ROBOT=$PEXTOR_ROBOT_EXE PEXTOR_ROBOT_ACTIONS=$actions
fi

# The library goes aside for the run and comes back however the run ends.
library=$PEXTOR_STAGE/PellanvordPEXTOR_DLL.dll
if [ -n "$without_library" ]; then
  mv "$library" "$library.aside"
  trap 'mv "$library.aside" "$library"' EXIT
fi
system_win='C:\windows\system32'
[ "$PEXTOR_BITS" = 64 ] || system_win='C:\windows\syswow64'
searched="$(winpath "$PEXTOR_STAGE"); $system_win"
expected_out=("${expected_out[@]//@SEARCHED@/$searched}")

# Into a file, not a pipe: what was printed is there even when the run is stopped. A dialog
# nobody closes would block the client for ever: after 45 s timeout signals the whole
# process group, so the scripts' traps still end Xvfb and the Wine session (a test stopped
# by ctest's own limit gets no chance to clean up).
out_file=$logs/$log_name.out
status=0
if [ -n "$com_client" ]; then
  client=("$PEXTOR_STAGE/com_client.exe" "$@")
else
  client=("$PEXTOR_CSCRIPT" //nologo "$(winpath "$here/setup_client.vbs")" "$@")
fi
if [ "$*" = launcher ]; then
  # The launcher starts from an empty store, as after a first installation.
  "$here/../support/wine-run.sh" "$PEXTOR_PREFIX" "$PEXTOR_WINE" "${client[@]:0:3}" clear \
    >"$logs/$log_name.clear" 2>&1 || fail "clearing the store failed"
  client=("$PEXTOR_STAGE/PEXTOR_Focuser_Setup.exe")
fi
timeout 45 "$here/../dialog/run-dialog-test.sh" "$PEXTOR_WINE" "$PEXTOR_PREFIX" "$PEXTOR_ARTIFACTS" \
  "${client[@]}" >"$out_file" 2>&1 || status=$?
output=$(tr -d '\r' <"$out_file")
printf '%s\n' "$output"
[ "$status" -eq 0 ] || fail "the client or the robot failed (exit $status)"

# The test programs report "<file>:<line>: Test failed: ..." and "<program>: N tests executed,
# M failures"; the rest is the client's (for the launcher: the robot's "launcher: " lines).
client_out=$(printf '%s\n' "$output" |
  grep -Ev '^([^ ]+:[0-9]+: Test failed: .*|[^ ]+: [0-9]+ tests executed, [0-9]+ failures)$' || true)
diff -u <(printf '%s\n' "${expected_out[@]}") <(printf '%s\n' "$client_out") \
  || fail "client output differs"

calls=$(tr -d '\r' <"$sim_log" | cut -d' ' -f2-)
diff -u <(printf '%s\n' "${expected_calls[@]}" | sed '/^$/d') <(printf '%s\n' "$calls" | sed '/^$/d') \
  || fail "controller calls differ"
echo "ok"
