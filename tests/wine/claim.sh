#!/usr/bin/env bash
# One program at a time connects the controller. A script connects and holds the connection
# (claim_holder.vbs); a second program's connect is refused before any controller call,
# naming the holder; once the holder has ended (without disconnecting), the second program's
# connect takes the claim over and works. The case judges the calls from the stand-in's log.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/wine_lib.sh"

mkdir -p logs
holder=$PWD/logs/claim_holder.vbs
second=$PWD/logs/claim_calls.vbs
stop=$PWD/logs/claim.stop
holder_out=$PWD/logs/claim_holder.out
script_with_prelude "$here/claim_holder.vbs" "$holder"
script_with_prelude "$here/calls.vbs" "$second"
rm -f "$stop" "$holder_out"
"$PEXTOR_WINE" cscript.exe //nologo "$(winpath "$holder")" "$(winpath "$stop")" </dev/null >"$holder_out" 2>&1 &
holder_pid=$!
trap 'touch "$stop"; wait "$holder_pid" 2>/dev/null' EXIT
for _ in $(seq 1 200); do
  grep -q 'holder: connected' "$holder_out" 2>/dev/null && break
  sleep 0.05
done
grep -q 'holder: connected' "$holder_out" || fail "the holder did not connect: $(tr -d '\r' <"$holder_out")"

run_second() { "$PEXTOR_WINE" cscript.exe //nologo "$(winpath "$second")" "$@" </dev/null 2>&1 | tr -d '\r'; }
refused=$(run_second link=1 connected=1)
printf '%s\n' "$refused"
pattern='is refused: .+ \(process [0-9]+\) is connected to the PEXTOR; disconnect it there first\.$'
grep -Eq "^link=1 error 8004040B Property Let Link $pattern" <<<"$refused" ||
  fail "the second program's Link was not refused naming the holder"
grep -Eq "^connected=1 error 8004040B Property Let Connected $pattern" <<<"$refused" ||
  fail "the second program's Connected was not refused naming the holder"

touch "$stop"
wait "$holder_pid"
tr -d '\r' <"$holder_out"
trap - EXIT
run_second link=1 link=0
