#!/usr/bin/env bash
# The diagnostic log of one session, as a user sends it:
#   diagnostic_log.sh COMMAND...   (the commands of calls.vbs)
# Runs calls.vbs with the commands three times: with "DiagnosticLog" absent (no file may
# appear), with it 1 (the script's output is printed, then every line of the one file the
# session left, as "log <line>" with its time stamp and duration checked and cut off), and
# with it 1 but the day's log folder impossible to make (the output must not change).
# The prefix's Documents folder, which Wine links to the user's home, is made a folder of
# the prefix's own first, so that nothing is written outside the build.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/wine_lib.sh"
trace_failed_steps

documents=$PEXTOR_PREFIX/drive_c/users/${USER:-$(id -un)}/Documents
if [ -L "$documents" ]; then
  rm "$documents"
  mkdir "$documents"
fi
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
# <Documents>\ASCOM\Logs <yyyy-mm-dd>\PEXTOR.Focuser.<HHMM.SSmmm>.txt, of the day it began.
relative=${files[0]#"$logs/"}
[[ $relative =~ ^Logs\ ([0-9]{4}-[0-9]{2}-[0-9]{2})/PEXTOR\.Focuser\.[0-9]{4}\.[0-9]{5}\.txt$ ]] ||
  fail "log file named '$relative'"
day=${BASH_REMATCH[1]}
[ "$day" = "$(date +%F)" ] || [ "$day" = "$(date -d '1 minute ago' +%F)" ] ||
  fail "log folder of $day, today is $(date +%F)"
while IFS= read -r line; do
  line=${line%$'\r'}
  [[ $line =~ ^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]\.[0-9]{3}\ (.*)\ \([0-9]+\.[0-9]{2}\ ms\)$ ]] ||
    fail "log line '$line'"
  echo "log ${BASH_REMATCH[1]}"
done <"${files[0]}"

# A log that cannot be written fails nothing: the day's folder is a file here.
rm -rf "$logs"
mkdir -p "$logs"
touch "$logs/Logs $day"
blocked=$(session "$@")
[ "$blocked" = "$without" ] || fail "the output changed with the log unwritable: '$blocked'"
set_option
rm -rf "$logs"
