#!/usr/bin/env bash
# A client that ends while one of its threads waits in Move (com_client process-exit HOW:
# main-returns or exit-process). The process must end, at once and with its own exit status,
# while the move still waits: nothing in the driver may hold up the exit (a thread waited for
# at process detach, the loader lock). What the motor was left doing is printed from the
# stand-in's log for the record; no driver can switch it off from inside a process that is
# being torn down without calling into a library already detached.
#   process_exit.sh HOW
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/wine_lib.sh"
how=$1

mkdir -p logs
log=$PWD/logs/process_exit.$how.log
rm -f "$log"
started=$(date +%s%N)
out=$(PEXTOR_SIM_LOG=$(winpath "$log") timeout 20 "$PEXTOR_WINE" "$PEXTOR_STAGE/com_client.exe" \
  process-exit "$how" </dev/null 2>&1 | tr -d '\r')
status=${PIPESTATUS[0]}
took=$((($(date +%s%N) - started) / 1000000))
printf '%s\n' "$out"
[ "$status" != 124 ] || fail "the client had not ended 20 s after it started"
[ "$status" = 0 ] || fail "the client ended with $status, expected 0"
grep -q '^moving thread: Move(' <<<"$out" || fail "the moving thread did not start its Move"
! grep -q '^moving thread: Move returned' <<<"$out" || fail "Move returned before the process ended"
last=$(calls_made "$log" | tail -n 1)
echo "the client ended after $took ms; the stand-in's last call: ${last:-none}"
