#!/usr/bin/env bash
# Ends the Wine server a prefix's sessions kept (wine-run.sh, PEXTOR_KEEP_SERVER), and with
# it every Wine program of the prefix: the cleanup of each suite that keeps one.
#   wine-server-stop.sh PREFIX
set -u
export WINEPREFIX=$1
[ -d "$WINEPREFIX" ] || exit 0
exec 9>"$WINEPREFIX/.session.lock"
flock 9
wineserver -k >/dev/null 2>&1
wineserver -w >/dev/null 2>&1
rm -f "$WINEPREFIX/.server-kept"
