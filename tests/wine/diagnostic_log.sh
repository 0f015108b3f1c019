#!/usr/bin/env bash
# The diagnostic log of one session, as a user sends it:
#   diagnostic_log.sh COMMAND...   (the commands of calls.vbs)
# Runs calls.vbs with the commands: with "DiagnosticLog" absent (no file may appear); with it
# 1 (the script's output is printed, then the one file the session left: its header as
# "head <line>" with the paths, bitness and process id checked and put in words the case can
# match, then every line as "log <line>" with its time stamp and a call's duration checked
# and cut off); with it 1 but the day's log folder impossible to make, and with the
# Documents folder missing (the output must not change; and a session of moves without
# Documents runs each its time, judged from the stand-in's log).
# The prefix's Documents folder, which Wine links to the user's home, is made a folder of
# the prefix's own first, so that nothing is written outside the build.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/wine_lib.sh"
trace_failed_steps

documents=$PEXTOR_PREFIX/drive_c/users/${USER:-$(id -un)}/Documents
if [ -L "$documents" ]; then
  rm "$documents"
fi
mkdir -p "$documents"  # also when a run that failed left it missing
logs=$documents/ASCOM
rm -rf "$logs"

mkdir -p logs
script_with_prelude "$here/calls.vbs" logs/diagnostic_log.calls.vbs
script=$(winpath "$PWD/logs/diagnostic_log.calls.vbs")
session() { "$PEXTOR_WINE" cscript.exe //nologo "$script" "$@" </dev/null 2>&1 | tr -d '\r'; }
set_option() { # value, or nothing for absent
  "$PEXTOR_WINE" reg delete "$PROFILE_KEY" /v DiagnosticLog /f /reg:32 </dev/null >/dev/null 2>&1 || true
  [ $# -eq 0 ] || write_settings "DiagnosticLog=$1" || fail "cannot store DiagnosticLog"
}

set_option
without=$(session "$@")
[ ! -e "$logs" ] || fail "a log was written with \"DiagnosticLog\" absent: $(find "$logs" -type f)"

set_option " 1"
output=$(session "$@")
[ "$output" = "$without" ] || fail "the output changed with the log on: '$output', was '$without'"
printf '%s\n' "$output"
mapfile -t files < <(find "$logs" -type f)
[ ${#files[@]} -eq 1 ] || fail "${#files[@]} log files, expected 1: ${files[*]}"
# <Documents>\ASCOM\Logs <yyyy-mm-dd>\PEXTOR.Focuser.cscript.<HHMM.SSmmm>.txt, of the day it
# began.
relative=${files[0]#"$logs/"}
[[ $relative =~ ^Logs\ ([0-9]{4}-[0-9]{2}-[0-9]{2})/PEXTOR\.Focuser\.cscript\.[0-9]{4}\.[0-9]{5}\.txt$ ]] ||
  fail "log file named '$relative'"
day=${BASH_REMATCH[1]}
[ "$day" = "$(date +%F)" ] || [ "$day" = "$(date -d '1 minute ago' +%F)" ] ||
  fail "log folder of $day, today is $(date +%F)"
header=0
while IFS= read -r line; do
  line=${line%$'\r'}
  [[ $line =~ ^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]\.[0-9]{3}\ (.*)$ ]] || fail "log line '$line'"
  text=${BASH_REMATCH[1]}
  if [ $header -lt 6 ]; then
    header=$((header + 1))
    # The program, its bitness and process, and the two libraries' paths, in words.
    if [[ $text =~ ^program:\ (.*\\cscript\.exe),\ ([0-9]+)-bit,\ process\ ([0-9]+)$ ]]; then
      [ "${BASH_REMATCH[2]}" = "$PEXTOR_BITS" ] || fail "header of a ${BASH_REMATCH[2]}-bit program"
      text="program: cscript.exe, of the test's bitness, with its process id"
    fi
    if [[ $text =~ ^driver:\ version\ ([0-9.]+),\ [A-Z]:\\.*\\PEXTOR_ASCOM\.dll$ ]]; then
      text="driver: version ${BASH_REMATCH[1]}, its path"
    fi
    if [[ $text =~ ^controller\ library:\ [A-Z]:\\.*\\PellanvordPEXTOR_DLL\.dll,\ (.*)$ ]]; then
      text="controller library: its path, ${BASH_REMATCH[1]}"
    fi
    echo "head $text"
    continue
  fi
  # A call's line ends in its duration; a remark's has none.
  [[ $text =~ ^(.*)\ \([0-9]+\.[0-9]{2}\ ms\)$ ]] && text=${BASH_REMATCH[1]}
  echo "log $text"
done <"${files[0]}"

# A log that cannot be written fails nothing: the day's folder is a file here.
rm -rf "$logs"
mkdir -p "$logs"
touch "$logs/Logs $day"
blocked=$(session "$@")
[ "$blocked" = "$without" ] || fail "the output changed with the log unwritable: '$blocked'"

# Nor does a Documents folder that is missing; nor does it lengthen a move, judged from the
# stand-in's log of a session of nine Move(50) (a direction command to the next motor-off):
# their median within 0.2 ms of 50 ms (a folder looked for at every line cost 0.2 to 0.45 ms
# a move, median, against 0.02 without), none over 20 ms late (a share that does not
# answer cost seconds); the bounds leave room for a machine busy with other tests.
rm -rf "$documents"
missing=$(session "$@")
sim_log=$PWD/logs/diagnostic_log.documents_missing.log
rm -f "$sim_log"
touch "$sim_log"
timed=$(PEXTOR_SIM_LOG=$(winpath "$sim_log") session link=1 move=50 move=50 move=50 move=50 \
  move=50 move=50 move=50 move=50 move=50 link=0)
mkdir "$documents"
[ "$missing" = "$without" ] || fail "the output changed with Documents missing: '$missing'"
[ ! -e "$logs" ] || fail "a log folder was made without Documents"
[ "$(grep -c '^move=50 ok' <<<"$timed")" = 9 ] || fail "the timed session: $timed"
runs=$(calls_logged "$sim_log" | awk -F'\t' '
  $2 ~ /^PEXTOR_Focuser(Forward|Reverse)$/ { start = $1 }
  $2 == "PEXTOR_FocuserOff" && start != "" { printf "%.3f\n", ($1 - start) / 1000; start = "" }' |
  sort -n | paste -sd ' ')
awk -v runs="$runs" 'BEGIN {
  n = split(runs, ran, " ")
  exit !(n == 9 && ran[1] >= 50 && ran[5] <= 50.2 && ran[9] <= 70)
}' || fail "with Documents missing nine Move(50) ran the motor (ms, sorted): $runs"
set_option
rm -rf "$logs"
