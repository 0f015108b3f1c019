#!/usr/bin/env bash
# One benchmark run inside a wine-run.sh session: registers the staged component, writes
# the settings a confirmed setup dialog leaves behind, and runs focuser_bench with the
# stand-in controller library logging to OUT/calls.log.
#   run_in_prefix.sh WINE_LOADER STAGE OUT [MOVES] [HALTED_MOVES] [busy]
set -euo pipefail
loader=$1 stage=$2 out=$3
shift 3

source "$(dirname "$0")/../tests/support/wine_lib.sh"
export PEXTOR_WINE=$loader

mkdir -p "$out"
"$loader" regsvr32 /s "$(winpath "$stage/PEXTOR_ASCOM.dll")"
write_settings "${SETTINGS_AFTER_OK[@]}"

# The server writes a changed registry to disk 30 s later, and under load that stalls every
# call into it for tens of milliseconds: let it write the set-up's changes now, by
# restarting it, rather than in the middle of the measurement.
wineserver -k >/dev/null 2>&1 && wineserver -w >/dev/null 2>&1
wineserver -p </dev/null >/dev/null 2>&1

rm -f "$out/calls.log"
PEXTOR_SIM_LOG=$(winpath "$out/calls.log") \
  "$loader" "$stage/focuser_bench.exe" "$(winpath "$out")" "$@" | tr -d '\r'
