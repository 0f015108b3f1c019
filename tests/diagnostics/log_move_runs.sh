#!/usr/bin/env bash
# What the diagnostic log costs the motor, a measurement (no test): Move(100) MOVES times in
# one cscript session of tests/wine/calls.vbs, with the log off, on, and on with the
# Documents folder missing, each judged from the stand-in's log (a direction command to the
# next motor-off); prints the run's error (run - 100 ms) in microseconds: min, median, max.
#   bash tests/diagnostics/log_move_runs.sh PRESET [MOVES] [TREE]
# PRESET: win64 or win32; TREE: the build tree whose staged component is measured, by default
# build/PRESET (another, of an older commit say, for a comparison).
# Runs in a Wine prefix of its own below build/PRESET/log-runs, in a session that stops
# everything it started however it ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
preset=$1 moves=${2:-50}
tree=${3:-$root/build/$preset}
work=$tree/log-runs
source "$root/tests/support/wine_lib.sh"

if [ "${LOG_MOVE_RUNS_INSIDE:-}" != 1 ]; then
  mkdir -p "$work"
  LOG_MOVE_RUNS_INSIDE=1 exec bash "$root/tests/support/wine-run.sh" "$work/wineprefix" \
    bash "$0" "$@"
fi

bits=${preset#win}
export PEXTOR_WINE
PEXTOR_WINE=$(wine_loader_of "$bits")
stage=$tree/tests/wine/stage
"$PEXTOR_WINE" regsvr32 /s "$(winpath "$stage/PEXTOR_ASCOM.dll")"
store_settings "${SETTINGS_AFTER_OK[@]}"

documents=$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/Documents
[ -L "$documents" ] && rm "$documents"
mkdir -p "$documents"
script_with_prelude "$root/tests/wine/calls.vbs" "$work/calls.vbs"
commands=(link=1)
for _ in $(seq "$moves"); do commands+=(move=100); done
commands+=(link=0)

# measure CONDITION: one session; prints the condition and its figures.
measure() {
  local calls=$work/$1.calls.log
  rm -f "$calls"
  touch "$calls"
  PEXTOR_SIM_LOG=$(winpath "$calls") "$PEXTOR_WINE" cscript.exe //nologo \
    "$(winpath "$work/calls.vbs")" "${commands[@]}" </dev/null >"$work/$1.out" 2>&1
  calls_logged "$calls" | awk -F'\t' '
    $2 ~ /^PEXTOR_Focuser(Forward|Reverse)$/ { start = $1 }
    $2 == "PEXTOR_FocuserOff" && start != "" { print $1 - start - 100000; start = "" }' |
    sort -n | awk -v condition="$1" -v bits="$bits" '
    { e[++n] = $1 }
    END {
      if (n == 0) { print condition ": no runs"; exit 1 }
      printf "%s-bit  %-18s %3d moves  run error us: min %6.0f  median %6.0f  max %6.0f\n",
        bits, condition, n, e[1], (n % 2 ? e[(n + 1) / 2] : (e[n / 2] + e[n / 2 + 1]) / 2), e[n]
    }'
}

write_settings "DiagnosticLog= 0"
measure "log off"
write_settings "DiagnosticLog= 1"
rm -rf "$documents/ASCOM"
measure "log on"
rm -rf "$documents"
measure "Documents missing"
mkdir -p "$documents"
"$PEXTOR_WINE" regsvr32 /s /u "$(winpath "$stage/PEXTOR_ASCOM.dll")"
