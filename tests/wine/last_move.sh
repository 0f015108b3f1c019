#!/usr/bin/env bash
# A script whose last line is Move 500, with Asynchronous Move on (last_move.vbs): the script
# host ends its process right after that Move returned; the release of the last driver
# object waits for the stop, so the stand-in's log shows the motor off 500 +- 2 ms after the
# direction command, and nothing after the LED's red.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/wine_lib.sh"

log=${PEXTOR_SIM_LOG#Z:}
log=${log//\\//}
mkdir -p logs
script=$PWD/logs/last_move.vbs
script_with_prelude "$here/last_move.vbs" "$script"
started=$(date +%s%N)
out=$("$PEXTOR_WINE" cscript.exe //nologo "$(winpath "$script")" </dev/null 2>&1 | tr -d '\r')
status=${PIPESTATUS[0]}
took=$((($(date +%s%N) - started) / 1000000))
printf '%s\n' "$out"
[ "$status" = 0 ] || fail "cscript ended with $status"
forward=$(calls_logged "$log" | awk -F'\t' '$2 == "PEXTOR_FocuserForward" { print $1; exit }')
off=$(calls_logged "$log" | awk -F'\t' -v after="${forward:-0}" '$2 == "PEXTOR_FocuserOff" && $1 > after { print $1; exit }')
last=$(calls_made "$log" | tail -n 1)
[ -n "$forward" ] || fail "the motor never started"
[ -n "$off" ] || fail "the motor was left running: the stand-in's last call is ${last:-none}"
ran=$((off - forward))
echo "the motor ran $ran us; the script host's process ended after $took ms; the stand-in's last call: $last"
[ "$ran" -ge 498000 ] && [ "$ran" -le 502000 ] || fail "the motor ran $ran us, not 500 ms +- 2 ms"
[ "$last" = PEXTOR_LEDRed ] || fail "the last call is $last, not the LED's red after the stop"
