#!/usr/bin/env bash
# A program that ends during an absolute Move (killed, as a crash or Task Manager ends it):
# the next program still connects and reads the estimate from before that move, the driver
# marks it uncertain in the profile and says so in the diagnostic log at connect; setting the
# position makes it sure again. The settings come from the case (AbsolutePosition 1, Travel).
#   unfinished_move.sh START TARGET
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/wine_lib.sh"
start=$1 target=$2

documents=$PEXTOR_PREFIX/drive_c/users/${USER:-$(id -un)}/Documents
if [ -L "$documents" ]; then
  rm "$documents"
  mkdir "$documents"
fi
rm -rf "$documents/ASCOM"
mkdir -p logs
log=$PWD/logs/unfinished_move.log
script=$PWD/logs/unfinished_move.vbs
rm -f "$log"
script_with_prelude "$here/absolute.vbs" "$script"
client() { PEXTOR_SIM_LOG=$(winpath "$log") timeout 60 "$PEXTOR_WINE" cscript.exe //nologo "$(winpath "$script")" "$@" </dev/null 2>&1 | tr -d '\r'; }
# A stored value without its leading blank.
stored() {
  local value
  read_key_value value "$PROFILE_KEY" 32 "$1" >&2 || return 1
  printf '%s' "${value// /}"
}

# The first program: its Move waits in the driver when it is killed.
PEXTOR_SIM_LOG=$(winpath "$log") "$PEXTOR_WINE" cscript.exe //nologo "$(winpath "$script")" \
  link=1 "setposition=$start" "move=$target" </dev/null >logs/unfinished_move.first 2>&1 &
first=$!
trap 'kill -KILL $first 2>/dev/null; wait $first 2>/dev/null' EXIT
for _ in $(seq 1 300); do
  calls_made "$log" | grep -qE '^PEXTOR_Focuser(Forward|Reverse)$' && break
  sleep 0.05
done
calls_made "$log" | grep -qE '^PEXTOR_Focuser(Forward|Reverse)$' || fail "the first program's motor never started"
kill -KILL "$first"
wait "$first" 2>/dev/null
trap - EXIT
echo "the first program was ended during its move; the stand-in's log:"
calls_made "$log"
[ "$(stored MoveUnderWay)" != 0 ] || fail "no move is marked under way after the first program"

# The next program, with the diagnostic log on.
write_settings "DiagnosticLog= 1" || fail "cannot store DiagnosticLog"
client link=1 position link=0
echo "PositionUncertain: $(stored PositionUncertain), MoveUnderWay: $(stored MoveUnderWay)"
[ "$(stored PositionUncertain)" = 1 ] || fail "the estimate is not marked uncertain"
mapfile -t files < <(find "$documents/ASCOM" -type f 2>/dev/null)
[ ${#files[@]} -ge 1 ] || fail "the next program wrote no diagnostic log"
grep -h 'position' "${files[@]}" | tr -d '\r' | sed 's/^[^ ]* //'
grep -q 'position uncertain: the last move did not end normally' "${files[@]}" ||
  fail "the diagnostic log does not say at connect that the estimate is uncertain"

# Set again: sure.
client "setposition=$start"
[ "$(stored PositionUncertain)" = 0 ] || fail "setting the position left it uncertain"
