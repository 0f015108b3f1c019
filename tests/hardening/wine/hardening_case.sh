#!/usr/bin/env bash
# One client run against the component registered from the hardening stage, inside a
# wine-run.sh session:
#   hardening_case.sh --library none|good|other-bitness|without-<entry point>|with-dependency
#                     [--set Name=Value]...
#                     [--out FILE] [--calls FILE] -- cscript SCRIPT ARGS... | client ARGS...
# The controller library next to the component is removed or replaced as --library says,
# the four settings are cleared and the given ones written (and, with --calls, the
# stand-in's log emptied). In the arguments and in --out, @STAGE@ and @GOOD@ stand for the
# Windows paths of the stage folder and of the working library, @SYSTEM@ for the system
# folder of the client's bitness as a user sees it (SysWOW64 for a 32-bit client). Each output line must equal
# its line in --out, or start with it when that line ends in "..."; the stand-in's calls
# must equal --calls.
# Exit 77 (skipped) when the library of the other bitness has not been built.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$PEXTOR_WINE_TESTS/wine_env.sh"

library= expected_out= expected_calls=
settings=()
while [ "$1" != -- ]; do
  case $1 in
    --library) library=$2 ;;
    --set) settings+=("$2") ;;
    --out) expected_out=$2 ;;
    --calls) expected_calls=$2 ;;
    *) fail "unknown option $1" ;;
  esac
  shift 2
done
shift
kind=$1; shift

installed=$PEXTOR_STAGE/PellanvordPEXTOR_DLL.dll
# The with-dependency library's own import is found next to it only when a case puts it there.
rm -f "$PEXTOR_STAGE/PextorStandInDependency.dll"
case $library in
  none) rm -f "$installed" ;;
  good) cp "$PEXTOR_GOOD_LIBRARY" "$installed" ;;
  without-*) cp "$PEXTOR_STAND_INS/without_${library#without-}/PellanvordPEXTOR_DLL.dll" \
                "$installed" ;;
  with-dependency) cp "$PEXTOR_STAND_INS/with_dependency/PellanvordPEXTOR_DLL.dll" "$installed" ;;
  other-bitness)
    [ -f "$PEXTOR_OTHER_BITNESS_LIBRARY" ] ||
      { echo "not built: $PEXTOR_OTHER_BITNESS_LIBRARY"; exit 77; }
    cp "$PEXTOR_OTHER_BITNESS_LIBRARY" "$installed" ;;
  *) fail "unknown library $library" ;;
esac

store_settings "${settings[@]}"

stage_win=$(winpath "$PEXTOR_STAGE")
good_win=$(winpath "$PEXTOR_GOOD_LIBRARY")
export PEXTOR_STAGE_WIN=$stage_win
system_win='C:\windows\system32'
[ "$PEXTOR_BITS" = 64 ] || system_win='C:\windows\syswow64'
substitute() {
  local text=${1//@STAGE@/$stage_win}
  text=${text//@SYSTEM@/$system_win}
  printf '%s' "${text//@GOOD@/$good_win}"
}

if [ -n "$expected_calls" ]; then
  mkdir -p logs
  sim_log=$PWD/logs/${expected_out:-$expected_calls}.log
  rm -f "$sim_log"
  export PEXTOR_SIM_LOG
  PEXTOR_SIM_LOG=$(winpath "$sim_log")
fi

arguments=()
for argument in "$@"; do arguments+=("$(substitute "$argument")"); done
case $kind in
  cscript) script=${arguments[0]}
           command=("$PEXTOR_WINE" cscript.exe //nologo "$(winpath "$here/$script")"
                    "${arguments[@]:1}") ;;
  client) command=("$PEXTOR_WINE" "$PEXTOR_STAGE/hardening_client.exe" "${arguments[@]}") ;;
  *) fail "unknown kind $kind" ;;
esac

status=0
output=$("${command[@]}" 2>&1 | tr -d '\r') || status=$?
printf '%s\n' "$output"
[ "$status" -eq 0 ] || fail "$kind exited with $status"

if [ -n "$expected_out" ]; then
  mapfile -t actual <<<"$output"
  mapfile -t expected < "$here/expected/$expected_out"
  [ ${#actual[@]} -eq ${#expected[@]} ] ||
    fail "${#actual[@]} output lines, expected ${#expected[@]}"
  for i in "${!expected[@]}"; do
    want=$(substitute "${expected[$i]}") got=${actual[$i]}
    if [ "${want%...}" != "$want" ]; then got=${got:0:${#want}-3}; want=${want%...}; fi
    [ "$got" = "$want" ] || fail "line $((i + 1)): '${actual[$i]}', expected '${expected[$i]}'"
  done
fi

if [ -n "$expected_calls" ]; then
  touch "$sim_log"
  diff -u "$here/expected/$expected_calls" <(cut -d' ' -f2- "$sim_log" | tr -d '\r') ||
    fail "the stand-in's calls differ"
fi
echo "case: ok"
