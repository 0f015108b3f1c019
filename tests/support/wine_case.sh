#!/usr/bin/env bash
# Runs one case of a case file against the component registered in a Wine prefix:
#   wine_case.sh CASE_FILE NAME
# Reports as the Wine-run test programs do: each failed check as
# "<case file>:<line>: Test failed: <message>", then "<NAME>: <N> tests executed, <M>
# failures"; exit 0 when none failed, 1 otherwise, 77 when the case cannot run here.
#
# A case file holds cases; lines before the first "case" apply to every case of the file.
# Blank lines and lines starting with '#' are ignored; a directive is its first word, the
# rest of the line (after one blank) its text, taken as it is.
#   case NAME...          starts a case; one test each NAME. @LANG@ stands for the NAME's
#                         part before the first '.', and a directive written DIRECTIVE[x]
#                         applies only when that part is x.
#   profile clear|keep    the four settings and the options are deleted before the run, or
#                         left as they are
#   set Name=Value        ... and this one then written as text (implies profile clear)
#   library KIND          the controller library in the stage for the run: none, good,
#                         other-bitness (exit 77 when not built), without-<entry point>,
#                         with-dependency
#   env NAME=VALUE        in the environment of the run
#   before PROGRAM ARG... run first; must exit 0 (PROGRAM as for run)
#   run PROGRAM ARG...    the command: "cscript SCRIPT", "bash SCRIPT" (SCRIPT beside the
#                         case file or in tests/support; a script's exit 77 is "skipped")
#                         or a program of the
#                         stage (com_client, hardening_client, PEXTOR_Focuser_Setup...).
#                         Arguments are split at blanks; "double quotes" keep blanks.
#   desktop               the run is in a Wine virtual desktop on a private X server
#   robot ACTION...       ... with setup_dialog_robot playing the user (implies desktop)
#   exit N|nonzero        the run's expected exit status (default 0)
#   out LINE              the output, line by line (lines of a check harness left out)
#   has TEXT              some output line contains TEXT
#   calls none            the stand-in controller library is not called
#   call LINE             ... or called with exactly these calls, in order
#   flaky REASON          the case is known to fail now and then under Wine for REASON (no
#                         fault of the driver): a failed first run is shown, logged as a
#                         retry and followed by a second run, whose result is the case's.
#                         No other case is ever run twice.
#   timeout N, fixture setup|cleanup, bits 32|64 (a case of that bitness's builds only),
#   shard K (the prefix of the file's K-th shard runs it): read by CMake
#                         (cmake/wine_tests.cmake)
# Matching, of out and call lines alike: @STAGE@, @GOOD@, @STAND_INS@, @SYSTEM@,
# @SEARCHED@ stand for Windows paths (the stage, the working library, the stand-ins'
# folder, the system folder of the client's bitness, the controller library's search
# folders), @VERSION@ and @DRIVER_VERSION@ for the build's version (project(VERSION))
# and its major.minor, @END@ marks the end of a line that ends in blanks; a LINE ending in "..." is a
# prefix; a call LINE ending in " @>=N" came at least N ms after the previous call.
# From the test: PEXTOR_WINE, PEXTOR_BITS, PEXTOR_PREFIX, PEXTOR_STAGE, PEXTOR_VERSION, and
# PEXTOR_CASE_AREA and PEXTOR_RETRY_LOG (the file a needed retry is written to); as cases need them
# PEXTOR_GOOD_LIBRARY, PEXTOR_STAND_INS, PEXTOR_OTHER_BITNESS_LIBRARY, PEXTOR_ROBOT_EXE.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/wine_lib.sh"

inside=""
if [ "${1:-}" = --inside ]; then inside=$2; shift 2; fi
case_file=$(realpath "$1") name=$2
case_dir=$(dirname "$case_file")
variant=${name%%.*}
: "${PEXTOR_WINE:=$(wine_loader_of "$PEXTOR_BITS")}"
export PEXTOR_WINE

# --- the case's directives
kinds=() texts=() lines=()
found=0 selected=1 number=0
while IFS= read -r line || [ -n "$line" ]; do
  number=$((number + 1))
  line=${line%$'\r'}
  trimmed=${line#"${line%%[![:space:]]*}"}
  [ -z "$trimmed" ] || [ "${trimmed:0:1}" = "#" ] && continue
  word=${trimmed%% *}
  text=""
  [ "$word" = "$trimmed" ] || text=${trimmed#* }
  if [ "$word" = case ]; then
    selected=0
    for candidate in $text; do [ "$candidate" = "$name" ] && selected=1 && found=1; done
    continue
  fi
  [ $selected = 1 ] || continue
  if [[ $word =~ ^([a-z-]+)\[([^]]*)\]$ ]]; then
    [ "${BASH_REMATCH[2]}" = "$variant" ] || continue
    word=${BASH_REMATCH[1]}
  fi
  kinds+=("$word") texts+=("${text//@LANG@/$variant}") lines+=("$number")
done <"$case_file"
case_line=$(grep -n -E "^case( .*)? $name( |\$)" "$case_file" | head -n1 | cut -d: -f1)

executed=0 failures=0
# check CONDITION_STATUS LINE MESSAGE: one check, reported as the C++ clients report theirs.
check() {
  executed=$((executed + 1))
  [ "$1" -eq 0 ] && return 0
  failures=$((failures + 1))
  echo "$case_file:$2: Test failed: $3"
  return 1
}
# The other cases of the file for this bitness, "<area>.<name>" each: those that need a
# fixture case.
cases_needing_fixture() {
  awk -v bits="$PEXTOR_BITS" -v area="${PEXTOR_CASE_AREA:+$PEXTOR_CASE_AREA.}" '
    function flush() { if (names != "" && !fixture && (only == "" || only == bits)) print names }
    { sub(/\r$/, ""); sub(/^[[:space:]]+/, "") }
    $1 == "case" { flush(); names = ""; for (i = 2; i <= NF; i++) names = names (i > 2 ? " " : "") area $i
                   fixture = 0; only = "" }
    $1 == "fixture" { fixture = 1 }
    $1 == "bits" { only = $2 }
    END { flush() }' "$case_file" | tr '\n' ' ' | sed 's/ $//'
}
finish() {
  echo "$name: $executed tests executed, $failures failures"
  [ "$failures" -eq 0 ] && exit 0
  if [ "$fixture_role" = setup ]; then
    echo "$name: this case sets up the others of $(basename "$case_file"); ctest leaves them" \
      "not run (\"Failed test dependencies\"): $(cases_needing_fixture)"
  fi
  exit 1
}
[ $found = 1 ] || { case_line=1; check 1 1 "no case $name in this file"; finish; }

settings=() profile="" library="" desktop="" actions="" expected_exit=0
run=() before=() out=() out_lines=() has=() has_lines=() calls=() call_lines=() check_calls=""
environment=() flaky="" fixture_role=""
for i in "${!kinds[@]}"; do
  text=${texts[$i]} at=${lines[$i]}
  case ${kinds[$i]} in
    profile) [ "$text" = keep ] && profile="" || profile=clear ;;
    set) profile=clear; settings+=("$text") ;;
    library) library=$text ;;
    env) environment+=("$text") ;;
    before) before=("$text" "$at") ;;
    run) run=("$text" "$at") ;;
    desktop) desktop=yes ;;
    robot) desktop=yes actions=$text ;;
    exit) expected_exit=$text ;;
    out) out+=("$text") out_lines+=("$at") ;;
    has) has+=("$text") has_lines+=("$at") ;;
    calls) check_calls=yes ;;
    call) check_calls=yes calls+=("$text") call_lines+=("$at") ;;
    flaky) flaky=$text ;;
    fixture) fixture_role=$text ;;
    timeout | bits | shard) ;;
    *) check 1 "$at" "unknown directive ${kinds[$i]}"; finish ;;
  esac
done
[ ${#run[@]} -gt 0 ] || { check 1 "$case_line" "the case has no run"; finish; }

# --- the placeholders
stage_win=$(winpath "$PEXTOR_STAGE")
system_win='C:\windows\system32'
[ "$PEXTOR_BITS" = 64 ] || system_win='C:\windows\syswow64'
export PEXTOR_STAGE_WIN=$stage_win
# The version's major.minor, as DriverVersion gives it.
driver_version() {
  local version=${PEXTOR_VERSION:-}
  printf '%s' "${version%.*}"
}
substitute() {
  local text=${1//@STAGE@/$stage_win}
  text=${text//@SEARCHED@/$stage_win; $system_win}
  text=${text//@SYSTEM@/$system_win}
  text=${text//@GOOD@/$(winpath "${PEXTOR_GOOD_LIBRARY:-}")}
  text=${text//@STAND_INS@/$(winpath "${PEXTOR_STAND_INS:-}")}
  text=${text//@VERSION@/${PEXTOR_VERSION:-}}
  text=${text//@DRIVER_VERSION@/$(driver_version)}
  printf '%s' "${text//@END@/}"
}

# split TEXT: the words of a run line into the array "words"; double quotes keep blanks.
split() {
  local text=$1 word="" quoted=0 have=0 c i
  words=()
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    if [ "$c" = '"' ]; then quoted=$((1 - quoted)) have=1
    elif [ "$c" = " " ] && [ $quoted = 0 ]; then
      [ $have = 1 ] && words+=("$word")
      word="" have=0
    else word+=$c have=1; fi
  done
  [ $have = 1 ] && words+=("$word")
}

logs=$PWD/logs
mkdir -p "$logs"
sim_log=$logs/$name.log
out_file=$logs/$name.out

# The command of a run line into the array "command"; in a desktop Windows programs are
# named by their file.
command_of() {
  local program script w
  split "$1"
  local args=()
  for w in "${words[@]:1}"; do args+=("$(substitute "$w")"); done
  program=${words[0]}
  case $program in
    cscript)
      script=$case_dir/${args[0]}
      script_with_prelude "$script" "$logs/$name.${script##*/}"
      script=$logs/$name.${script##*/}
      script=$(winpath "$script")
      if [ -n "$desktop" ]; then
        local folder=system32
        [ "$PEXTOR_BITS" = 64 ] || folder=syswow64
        command=("$PEXTOR_PREFIX/drive_c/windows/$folder/cscript.exe" //nologo "$script" "${args[@]:1}")
      else
        command=("$PEXTOR_WINE" cscript.exe //nologo "$script" "${args[@]:1}")
      fi ;;
    bash)
      script=$case_dir/${args[0]}
      [ -f "$script" ] || script=$here/${args[0]}
      command=(bash "$script" "${args[@]:1}") ;;
    *)
      if [ -n "$desktop" ]; then command=("$PEXTOR_STAGE/$program.exe" "${args[@]}")
      else command=("$PEXTOR_WINE" "$PEXTOR_STAGE/$program.exe" "${args[@]}"); fi ;;
  esac
}

# --- before the run: the library, the profile, the log
prepare() {
  installed=$PEXTOR_STAGE/PellanvordPEXTOR_DLL.dll
  # The with-dependency library's own import is found next to it only when a case puts it there.
  rm -f "$PEXTOR_STAGE/PextorStandInDependency.dll"
  case $library in
    "") ;;
    none)
      if [ -f "$installed" ]; then
        mv "$installed" "$installed.aside"
        trap 'mv -f "$installed.aside" "$installed"' EXIT
      fi ;;
    good) cp "$PEXTOR_GOOD_LIBRARY" "$installed" ;;
    without-*) cp "$PEXTOR_STAND_INS/without_${library#without-}/PellanvordPEXTOR_DLL.dll" "$installed" ;;
    with-dependency) cp "$PEXTOR_STAND_INS/with_dependency/PellanvordPEXTOR_DLL.dll" "$installed" ;;
    other-bitness)
      [ -f "${PEXTOR_OTHER_BITNESS_LIBRARY:-}" ] ||
        { echo "skipped: no controller library of the other bitness at ${PEXTOR_OTHER_BITNESS_LIBRARY:-}"; exit 77; }
      cp "$PEXTOR_OTHER_BITNESS_LIBRARY" "$installed" ;;
    *) check 1 "$case_line" "unknown library $library"; finish ;;
  esac
  rm -f "$sim_log"
  if [ -n "$check_calls" ]; then
    touch "$sim_log"
    export PEXTOR_SIM_LOG
    PEXTOR_SIM_LOG=$(winpath "$sim_log")
  fi
  local setting
  for setting in "${environment[@]}"; do export "${setting%%=*}=${setting#*=}"; done
  export PEXTOR_PROFILE_KEY
  PEXTOR_PROFILE_KEY=$(profile_key_of "$PEXTOR_BITS")
}

# Wine's steps before the run, inside the session: the profile and the before command.
prepare_in_session() {
  if [ -n "$profile" ]; then
    store_settings "${settings[@]}"
    check $? "$case_line" "the settings could not be written" || return 1
  fi
  if [ ${#before[@]} -gt 0 ]; then
    local saved=$desktop status=0
    desktop=""
    command_of "${before[0]}"
    desktop=$saved
    "${command[@]}" </dev/null >"$logs/$name.before" 2>&1 || status=$?
    check $status "${before[1]}" "the command before the run exited with $status" || return 1
  fi
  return 0
}

if [ "$inside" = prepare ]; then
  prepare
  prepare_in_session
  exit $?
fi

# A case marked flaky: the first run as a case of its own; when it fails, its report stays in
# the output, the retry goes to the retry log with the first failed check, and the second
# run decides.
if [ -n "$flaky" ] && [ -z "$inside" ] && [ -z "${PEXTOR_CASE_ATTEMPT:-}" ]; then
  first=$(PEXTOR_CASE_ATTEMPT=1 bash "$0" "$case_file" "$name" 2>&1)
  status=$?
  printf '%s\n' "$first"
  [ $status -eq 1 ] || exit $status
  failed_check=$(printf '%s\n' "$first" | grep -m1 ': Test failed: ')
  echo "$name: retried (flaky: $flaky)"
  if [ -n "${PEXTOR_RETRY_LOG:-}" ]; then
    echo "${PEXTOR_CASE_AREA:+$PEXTOR_CASE_AREA.}$name (win$PEXTOR_BITS): $flaky; first run: ${failed_check:-exit $status}" \
      >>"$PEXTOR_RETRY_LOG"
  fi
  PEXTOR_CASE_ATTEMPT=2 exec bash "$0" "$case_file" "$name"
fi

# Outside a desktop the whole case is one Wine session.
if [ -z "$desktop" ] && [ "$inside" != run ]; then
  exec bash "$here/wine-run.sh" "$PEXTOR_PREFIX" bash "$0" --inside run "$case_file" "$name"
fi
prepare
status=0
if [ -z "$desktop" ]; then
  prepare_in_session || finish
  command_of "${run[0]}"
  "${command[@]}" </dev/null >"$out_file" 2>&1 || status=$?
else
  if [ -n "$profile" ] || [ ${#before[@]} -gt 0 ]; then
    bash "$here/wine-run.sh" "$PEXTOR_PREFIX" bash "$0" --inside prepare "$case_file" "$name" ||
      { check 1 "$case_line" "the steps before the run failed"; finish; }
  fi
  if [ -n "$actions" ]; then
    export PEXTOR_ROBOT=$PEXTOR_ROBOT_EXE PEXTOR_ROBOT_ACTIONS=$actions
  fi
  command_of "${run[0]}"
  # A dialog nobody closes would block the client for ever: after 45 s timeout signals the
  # whole process group, so the scripts' traps still end Xvfb and the Wine session (a test
  # stopped by ctest's own limit gets no chance to clean up).
  timeout 45 bash "$here/../dialog/run-dialog-test.sh" "$PEXTOR_WINE" "$PEXTOR_PREFIX" \
    "$PWD/artifacts" "${command[@]}" </dev/null >"$out_file" 2>&1 || status=$?
fi

# --- the checks
tr -d '\r' <"$out_file"
mapfile -t output < <(tr -d '\r' <"$out_file")
while [ ${#output[@]} -gt 0 ] && [ -z "${output[-1]}" ]; do unset 'output[-1]'; done

if [ "${run[0]%% *}" = bash ] && [ $status -eq 77 ]; then
  echo "$name: skipped"
  exit 77
fi
if [ "$expected_exit" = nonzero ]; then
  [ $status -ne 0 ]
  check $? "${run[1]}" "the run exited with 0, expected a failure"
else
  [ $status -eq "$expected_exit" ]
  check $? "${run[1]}" "the run exited with $status, expected $expected_exit"
fi

# matches EXPECTED ACTUAL: one line of the matching syntax.
matches() {
  local want got=$2
  want=$(substitute "$1")
  if [ "${want%...}" != "$want" ]; then
    want=${want%...}
    got=${got:0:${#want}}
  fi
  [ "$got" = "$want" ]
}

# The lines a check harness prints (the client's or the robot's) are judged by the exit
# status, not by out lines.
harness_line='^(.*: Test failed: .*|[^ ]+: [0-9]+ tests executed, [0-9]+ failures)$'
if [ ${#out[@]} -gt 0 ]; then
  shown=()
  for line in "${output[@]}"; do [[ $line =~ $harness_line ]] || shown+=("$line"); done
  for i in "${!out[@]}"; do
    if [ "$i" -ge ${#shown[@]} ]; then
      check 1 "${out_lines[$i]}" "output line $((i + 1)) missing, expected '${out[$i]}'"
    else
      matches "${out[$i]}" "${shown[$i]}"
      check $? "${out_lines[$i]}" "output line $((i + 1)) is '${shown[$i]}', expected '${out[$i]}'"
    fi
  done
  [ ${#shown[@]} -le ${#out[@]} ]
  check $? "${out_lines[-1]}" "${#shown[@]} output lines, expected ${#out[@]}"
fi
for i in "${!has[@]}"; do
  text=$(substitute "${has[$i]}")
  printf '%s\n' "${output[@]}" | grep -Fq -- "$text"
  check $? "${has_lines[$i]}" "no output line contains '${has[$i]}'"
done

if [ -n "$check_calls" ]; then
  mapfile -t logged < <(calls_logged "$sim_log")
  previous=""
  for i in "${!calls[@]}"; do
    want=${calls[$i]} bound=""
    if [[ $want =~ ^(.*)\ @\>=([0-9]+)$ ]]; then want=${BASH_REMATCH[1]} bound=${BASH_REMATCH[2]}; fi
    if [ "$i" -ge ${#logged[@]} ]; then
      check 1 "${call_lines[$i]}" "call $((i + 1)) missing, expected '$want'"
      continue
    fi
    time=${logged[$i]%%$'\t'*} got=${logged[$i]#*$'\t'}
    matches "$want" "$got"
    check $? "${call_lines[$i]}" "call $((i + 1)) is '$got', expected '$want'"
    if [ -n "$bound" ] && [ -n "$previous" ]; then
      [ $((time - previous)) -ge $((bound * 1000)) ]
      check $? "${call_lines[$i]}" "call $((i + 1)) came $(((time - previous) / 1000)) ms after the previous one, expected >= $bound"
    fi
    previous=$time
  done
  last_line=$case_line
  [ ${#call_lines[@]} -eq 0 ] || last_line=${call_lines[-1]}
  if [ ${#logged[@]} -gt ${#calls[@]} ]; then
    extra=${logged[${#calls[@]}]}
    check 1 "$last_line" "${#logged[@]} calls, expected ${#calls[@]}: unexpected '${extra#*$'\t'}'"
  else
    check 0 "$last_line" ""
  fi
  if [ "$failures" -gt 0 ]; then
    echo "--- calls made:"
    calls_made "$sim_log"
  fi
fi
finish
