#!/usr/bin/env bash
# A Halt during an absolute focuser's asynchronous Move: Position after it must be the start
# plus the run the stand-in's log shows (its direction command to its motor-off), within 1 ms.
# The settings come from the case (AbsolutePosition 1, a Travel, AsynchronousMove 1).
#   halt_position.sh START TARGET WAIT_MS
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/wine_lib.sh"
start=$1 target=$2 wait_ms=$3

mkdir -p logs
log=$PWD/logs/halt_position.log
script=$PWD/logs/halt_position.vbs
rm -f "$log"
script_with_prelude "$here/absolute.vbs" "$script"
out=$(PEXTOR_SIM_LOG=$(winpath "$log") timeout 60 "$PEXTOR_WINE" cscript.exe //nologo "$(winpath "$script")" \
  link=1 "setposition=$start" "move=$target" "sleep=$wait_ms" halt position link=0 </dev/null 2>&1 | tr -d '\r')
status=${PIPESTATUS[0]}
printf '%s\n' "$out"
[ "$status" = 0 ] || fail "the client ended with $status"
position=$(sed -n 's/^position ok Position=\([0-9]*\) IsMoving=False$/\1/p' <<<"$out")
[ -n "$position" ] || fail "no Position read with IsMoving False after the Halt"
echo "the stand-in's log:"
calls_logged "$log"
# The run: from the direction command to the motor-off after it, in microseconds.
run_us=$(calls_logged "$log" | awk -F'\t' '
  $2 ~ /^PEXTOR_Focuser(Forward|Reverse)$/ { on = $1 }
  on != "" && $2 == "PEXTOR_FocuserOff" { print $1 - on; exit }')
[ -n "$run_us" ] || fail "the log shows no run of the motor"
run_ms=$(awk -v us="$run_us" 'BEGIN { printf "%.3f", us / 1000 }')
[ "$run_us" -lt $((wait_ms * 1000 + 1000000)) ] || fail "the Halt did not cut the run short ($run_ms ms)"
echo "the log's run: $run_ms ms; Position after the Halt: $position (start $start)"
awk -v p="$position" -v s="$start" -v us="$run_us" -v t="$target" 'BEGIN {
  d = (t > s ? 1 : -1) * us / 1000; diff = p - (s + d); if (diff < 0) diff = -diff
  exit !(diff <= 1) }' || fail "Position $position is not the start $start moved by the log's run of $run_ms ms, within 1 ms"
