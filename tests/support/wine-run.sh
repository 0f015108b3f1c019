#!/usr/bin/env bash
# Runs one command in a private Wine prefix and stops what the session started afterwards,
# however the command ends, so nothing of it outlives the test.
#   wine-run.sh PREFIX COMMAND [ARG...]
# The prefix is created on first use (a clone of a shared template, see wine-prefix.sh). DISPLAY, when set, is fixed for the whole session.
#
# Most of a short session's time is Wine's start (its server and its own services) and end.
# With PEXTOR_KEEP_SERVER=1 and no DISPLAY (the case files' tests) the prefix's server and
# Wine's services are kept for the next such session: the programs the session started are
# ended by their process ids, the server is not. A kept server ends by itself two minutes
# after its last program and at once by wine-server-stop.sh (each suite's cleanup); a
# session of any other kind, a desktop one above all, first ends a kept server and then
# its own as before.
set -u
prefix=$1; shift
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
mkdir -p "$WINEPREFIX"
# One session at a time per prefix: the lock serialises tests that share it. Only this
# script holds it (9>&- below): a Wine process left over from a killed session must not
# keep every later session of the prefix waiting.
exec 9>"$WINEPREFIX/.session.lock"
flock 9

keep=""
[ "${PEXTOR_KEEP_SERVER:-}" = 1 ] && [ -z "${DISPLAY:-}" ] && keep=yes
kept=$WINEPREFIX/.server-kept

stop_server() {
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  rm -f "$kept"
}
# The Wine programs of this prefix other than Wine's own services, by process id: a Wine
# program's command line is its Windows path.
session_programs() {
  local pid args
  while read -r pid args; do
    case ${args,,} in
      [a-z]:\\*) ;;
      *) continue ;;
    esac
    case ${args,,} in
      *\\services.exe* | *\\winedevice.exe* | *\\plugplay.exe* | *\\svchost.exe* | \
        *\\rpcss.exe* | *\\explorer.exe*) continue ;;
    esac
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
      echo "$pid"
  done < <(ps -eo pid=,args=)
}
end_session() {
  if [ -z "$keep" ]; then
    stop_server
    return
  fi
  local pids
  pids=$(session_programs)
  [ -z "$pids" ] || kill -9 $pids 2>/dev/null
}
trap end_session EXIT
trap 'exit 130' INT TERM

[ -n "$keep" ] || [ ! -e "$kept" ] || stop_server
source "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh"
ensure_wine_prefix "$WINEPREFIX" 9>&- || { echo "wine-run: no prefix at $WINEPREFIX" >&2; exit 1; }
if [ -n "$keep" ]; then
  # Already running (exit status 2) when an earlier session kept it.
  wineserver -p120 </dev/null >/dev/null 2>&1 9>&-
  touch "$kept"
else
  wineserver -p </dev/null >/dev/null 2>&1 9>&-
fi
"$@" 9>&-
