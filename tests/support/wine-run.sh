#!/usr/bin/env bash
# Runs one command in a private Wine prefix and stops that prefix's wineserver afterwards,
# however the command ends, so nothing of Wine outlives the test.
#   wine-run.sh PREFIX COMMAND [ARG...]
# The prefix is created on first use (a clone of a shared template, see wine-prefix.sh). DISPLAY, when set, is fixed for the whole session.
set -u
prefix=$1; shift
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
mkdir -p "$WINEPREFIX"
# One session at a time per prefix: the lock serialises tests that share it. Only this
# script holds it (9>&- below): a Wine process left over from a killed session must not
# keep every later session of the prefix waiting.
exec 9>"$WINEPREFIX/.session.lock"
flock 9

stop_server() { wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1; }
trap stop_server EXIT
trap 'exit 130' INT TERM

source "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh"
ensure_wine_prefix "$WINEPREFIX" 9>&- || { echo "wine-run: no prefix at $WINEPREFIX" >&2; exit 1; }
wineserver -p </dev/null >/dev/null 2>&1 9>&-
"$@" 9>&-
