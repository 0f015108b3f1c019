#!/usr/bin/env bash
# One client run against the registered component, inside a wine-run.sh session:
#   wine_case.sh --log NAME [--set Name=Value]... [--out FILE] [--calls FILE] -- KIND ARGS...
# The four settings are cleared, the given ones written to the profile as REG_SZ, the
# stand-in's call log emptied; then KIND runs: `cscript SCRIPT ARGS...` or `client ARGS...`.
# Its output must equal --out, and the stand-in's calls must equal --calls, whose lines
# are "<EntryPoint>[ <argument>]" with an optional " @>=N" (at least N ms after the
# previous call).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_env.sh"

log_name= expected_out= expected_calls=
settings=()
while [ "$1" != -- ]; do
  case $1 in
    --log) log_name=$2 ;;
    --set) settings+=("$2") ;;
    --out) expected_out=$2 ;;
    --calls) expected_calls=$2 ;;
    *) fail "unknown option $1" ;;
  esac
  shift 2
done
shift
kind=$1; shift

store_settings "${settings[@]}"

logs=$PWD/logs
mkdir -p "$logs"
sim_log=$logs/$log_name.log
rm -f "$sim_log"
export PEXTOR_SIM_LOG
PEXTOR_SIM_LOG=$(winpath "$sim_log")

case $kind in
  cscript) script=$1; shift
           command=("$PEXTOR_WINE" cscript.exe //nologo "$(winpath "$here/$script")" "$@") ;;
  client) command=("$PEXTOR_WINE" "$PEXTOR_STAGE/com_client.exe" "$@") ;;
  *) fail "unknown kind $kind" ;;
esac

status=0
output=$("${command[@]}" 2>&1 | tr -d '\r') || status=$?
printf '%s\n' "$output"
[ "$status" -eq 0 ] || fail "$kind exited with $status"

if [ -n "$expected_out" ]; then
  diff -u "$here/expected/$expected_out" <(printf '%s\n' "$output") || fail "output differs"
fi

if [ -n "$expected_calls" ]; then
  touch "$sim_log"
  awk -v expected="$here/expected/$expected_calls" '
    function fail(msg) { print "FAIL: calls: " msg > "/dev/stderr"; bad = 1; exit 1 }
    { sub(/\r$/, ""); time[NR] = $1; $1 = ""; call[NR] = substr($0, 2) }
    END {
      if (bad) exit 1
      n = 0
      while ((getline line < expected) > 0) {
        if (line == "") continue
        n++
        min = -1
        if (match(line, / @>=[0-9]+$/)) { min = substr(line, RSTART + 4) + 0; line = substr(line, 1, RSTART - 1) }
        if (n > NR) fail("call " n " missing, expected \"" line "\"")
        if (call[n] != line) fail("call " n " is \"" call[n] "\", expected \"" line "\"")
        if (min >= 0 && (time[n] - time[n - 1]) < min * 1000)
          fail("call " n " came " (time[n] - time[n - 1]) / 1000 " ms after the previous one, expected >= " min)
      }
      if (NR > n) fail("unexpected call " (n + 1) " \"" call[n + 1] "\"")
    }' "$sim_log" || { echo "--- calls made:"; cat "$sim_log"; exit 1; }
fi
