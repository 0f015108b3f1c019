#!/usr/bin/env bash
# A stage program run with the diagnostic log on, and the files it left, for the cases where
# the log's own lifetime is at stake (the component unloaded and loaded again, the process
# ending):
#   logged_run.sh PROGRAM [ARG...]   (a program of the stage, e.g. com_client)
# Prints the program's output, then for each file the session left (in the order begun)
# "file <program>: header" when it begins with the header, and its last line as
# "last <line>" without its time stamp and a call's duration (a time in it as "<time>"). The
# program's exit status is not looked at. The prefix's Documents folder
# is made a folder of the prefix's own first, as in diagnostic_log.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/wine_lib.sh"
trace_failed_steps

documents=$PEXTOR_PREFIX/drive_c/users/${USER:-$(id -un)}/Documents
[ -L "$documents" ] && rm "$documents"
mkdir -p "$documents"
logs=$documents/ASCOM
rm -rf "$logs"

program=$1
shift
"$PEXTOR_WINE" "$PEXTOR_STAGE/$program.exe" "$@" </dev/null 2>&1 | tr -d '\r' || true
mapfile -t files < <(find "$logs" -type f -name "PEXTOR.Focuser.*.txt" | sort)
[ ${#files[@]} -gt 0 ] || fail "no log file"
for file in "${files[@]}"; do
  name=${file##*/}
  [[ $name =~ ^PEXTOR\.Focuser\.([^.]+)\.[0-9]{4}\.[0-9]{5}\.txt$ ]] || fail "log file named '$name'"
  first=$(head -n1 "$file" | tr -d '\r')
  [ "${first:13}" = "PEXTOR.Focuser diagnostic log" ] || fail "$name begins '$first'"
  echo "file ${BASH_REMATCH[1]}: header"
  last=$(tail -n1 "$file" | tr -d '\r')
  last=${last:13}
  [[ $last =~ ^(.*)\ \([0-9]+\.[0-9]{2}\ ms\)$ ]] && last=${BASH_REMATCH[1]}
  [[ $last =~ ^(.*\ since\ )[0-2][0-9]:[0-5][0-9]:[0-5][0-9]\.[0-9]{3}$ ]] && last="${BASH_REMATCH[1]}<time>"
  echo "last $last"
done
rm -rf "$logs"
