# Shell helpers of every script that runs the component under Wine (tests, installer tests,
# benchmark, demo). Sourced; defines functions and read-only ids, runs nothing.
# From the caller, where a helper needs it: PEXTOR_WINE, the loader of the bitness at hand.

wine_lib_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# A failed check of a test script, reported as the test programs report theirs, at the line
# of the caller; the script ends with 1.
fail() {
  echo "${BASH_SOURCE[1]}:${BASH_LINENO[0]}: Test failed: $*"
  exit 1
}
# A step of a test script that fails under set -e says which one it was, on stderr: inside a
# command substitution the report must not become the value the script goes on to compare.
trace_failed_steps() {
  set -E
  trap 'echo "${BASH_SOURCE[0]}:$LINENO: Test failed: $BASH_COMMAND exited with $?" >&2' ERR
}

# The loaders by bitness: Debian's wine runs 32-bit programs once wine32 is installed.
readonly WINE32=wine
readonly WINE64=/usr/lib/wine/wine64
wine_loader_of() { if [ "$1" = 64 ]; then echo "$WINE64"; else echo "$WINE32"; fi; }

# cscript and regsvr32 read a leading '/' as a switch: hand them Z:\ paths.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# script_with_prelude SCRIPT OUT: a VBScript or JScript client of the tests as cscript runs
# it, behind the prelude of its language that it shares with the others
# (tests/support/focuser_prelude.vbs, .js).
script_with_prelude() {
  cat "$wine_lib_root/tests/support/focuser_prelude.${1##*.}" "$1" >"$2"
}

# The ids the component registers, from its IDL: "<name> <uuid>" for the library, each
# interface and the class.
idl_ids() {
  awk '
    match($0, /uuid\([0-9A-Fa-f-]+\)/) { id = toupper(substr($0, RSTART + 5, RLENGTH - 6)) }
    id != "" && match($0, /^[[:space:]]*(library|interface|coclass)[[:space:]]+[A-Za-z_0-9]+/) {
      split(substr($0, RSTART, RLENGTH), word, /[[:space:]]+/)
      name = word[1] == "" ? word[3] : word[2]
      print name, "{" id "}"
      id = ""
    }' "$wine_lib_root/component/pextor.idl"
}
idl_id() { idl_ids | awk -v name="$1" '$1 == name { print $2 }'; }
CLSID=$(idl_id Focuser)
IID=$(idl_id _Focuser)
IID_V3=$(idl_id _FocuserV3)
IID_V4=$(idl_id _FocuserV4)
IID_STRING_LIST=$(idl_id _StringList)
IID_STATE=$(idl_id _StateValueCollection)
IID_STATE_VALUE=$(idl_id _StateValue)
LIBID=$(idl_id PEXTOR)
readonly CLSID IID IID_V3 IID_V4 IID_STRING_LIST IID_STATE IID_STATE_VALUE LIBID

# The driver's ASCOM profile lives in the 32-bit registry view.
readonly PROFILE_KEY='HKLM\SOFTWARE\ASCOM\Focuser Drivers\PEXTOR.Focuser'
# The same key as a 64-bit program that does not ask for the 32-bit view names it.
profile_key_of() {
  if [ "$1" = 64 ]; then echo 'HKLM\SOFTWARE\Wow6432Node\ASCOM\Focuser Drivers\PEXTOR.Focuser'
  else echo "$PROFILE_KEY"; fi
}
readonly SETTING_NAMES='Speed Reversed PWMFreq LEDEnabled'
# The options beside them: absent in all but the runs that set them.
readonly OPTION_NAMES='AsynchronousMove DiagnosticLog LongestMove'
# The absolute position's option and values, the driver's own among them: absent too.
readonly POSITION_NAMES='AbsolutePosition Travel EstimatedPosition MoveUnderWay PositionUncertain'
# What a confirmed setup dialog leaves behind.
readonly SETTINGS_AFTER_OK=('Speed=200' 'Reversed= 0' 'PWMFreq= 3' 'LEDEnabled= 1')

# reg.exe of this bitness: reg_run ARG... leaves what it printed in REG_OUT and its error
# output in REG_ERR (both without carriage returns) and returns its status. Through files,
# never pipes: a Wine process that the command starts (Wine's services) keeps the pipe open
# for as long as it runs, and the reader waits for ever.
reg_run() {
  local out=${TMPDIR:-/tmp}/pextor-reg.$BASHPID.out err=${TMPDIR:-/tmp}/pextor-reg.$BASHPID.err
  local status=0
  "$PEXTOR_WINE" reg "$@" </dev/null >"$out" 2>"$err" || status=$?
  REG_OUT=$(<"$out")
  REG_OUT=${REG_OUT//$'\r'/}
  REG_ERR=$(<"$err")
  REG_ERR=${REG_ERR//$'\r'/}
  rm -f "$out" "$err"
  return $status
}
# The place of the first caller outside this file: "<file>:<line>".
caller_place() {
  local i
  for ((i = 1; i < ${#BASH_SOURCE[@]}; i++)); do
    [ "${BASH_SOURCE[$i]}" = "${BASH_SOURCE[0]}" ] || break
  done
  echo "${BASH_SOURCE[$i]:-?}:${BASH_LINENO[$((i - 1))]}"
}
# The report of a reg_run that failed with STATUS, on a line of its own on stderr (so that no
# caller takes it for a value), at the line of the script that called the helper: the
# command and what reg printed (Wine's reg prints its errors on stdout, the loader on stderr).
reg_failed() {
  local status=$1 said
  shift
  said=$(printf '%s\n%s\n' "$REG_OUT" "$REG_ERR" | sed '/^ *$/d' | paste -sd '|' | sed 's/|/ | /g')
  echo "$(caller_place): Test failed: reg $* exited with $status: ${said:-(it printed nothing)}" >&2
}
# reg's own words for a key or value that is not there.
reg_said_not_found() { [[ "$REG_OUT$REG_ERR" == *"Unable to find the specified registry"* ]]; }

# reg.exe of this bitness, its output without carriage returns; a failure reported as reg_failed
# does, with the status.
wreg() {
  local status=0
  reg_run "$@" || status=$?
  [ -z "$REG_OUT" ] || printf '%s\n' "$REG_OUT"
  [ $status -eq 0 ] || reg_failed $status "$@"
  return $status
}

# Settings are written in one reg import, a single Wine program (one a value took a tenth of
# a second or more each): settings_import clear|keep Name=Value... deletes the four and the
# options first or keeps the others, then writes each Name=Value as REG_SZ; when the import fails,
# reg's error is reported (reg_failed) and the status is reg's.
# Values are ASCII text (the file is a REGEDIT4 one).
settings_import() {
  local clear=$1 file setting value name status
  shift
  file=$(mktemp "${TMPDIR:-/tmp}/pextor-settings.XXXXXX") || return 1
  {
    printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE%s]\r\n' "${PROFILE_KEY#HKLM}"
    if [ "$clear" = clear ]; then
      for name in $SETTING_NAMES $OPTION_NAMES $POSITION_NAMES; do printf '"%s"=-\r\n' "$name"; done
    fi
    for setting in "$@"; do
      value=${setting#*=}
      value=${value//\\/\\\\}
      value=${value//\"/\\\"}
      printf '"%s"="%s"\r\n' "${setting%%=*}" "$value"
    done
  } >"$file"
  status=0
  reg_run import "$(winpath "$file")" /reg:32 || status=$?
  [ $status -eq 0 ] || reg_failed $status import "$(winpath "$file")" /reg:32
  rm -f "$file"
  return $status
}
# The four settings and the options cleared, then each Name=Value given written.
store_settings() { settings_import clear "$@"; }
clear_settings() { settings_import clear; }
# Each Name=Value written, the others kept.
write_settings() { settings_import keep "$@"; }

# The state of key KEY in registry view VIEW (32 or 64): key_exists gives 0 when it is there
# and 1 when reg says it is not, key_absent the other way round; any other failure of reg is
# reported (reg_failed) and gives 2 to both.
key_exists() {
  local status=0
  reg_run query "$1" "/reg:$2" || status=$?
  [ $status -eq 0 ] && return 0
  reg_said_not_found && return 1
  reg_failed $status query "$1" "/reg:$2"
  return 2
}
key_absent() {
  local status=0
  reg_run query "$1" "/reg:$2" || status=$?
  [ $status -eq 0 ] && return 1
  reg_said_not_found && return 0
  reg_failed $status query "$1" "/reg:$2"
  return 2
}

# expect_key_absent KEY VIEW: the script fails unless reg says the key is not there; when
# reg itself fails, with reg's own error.
expect_key_absent() {
  local status=0
  key_absent "$1" "$2" || status=$?
  [ $status -ne 2 ] || exit 1
  [ $status -eq 0 ] || { echo "$(caller_place): Test failed: $1 still there in the $2-bit view"; exit 1; }
}

# read_key_value VAR KEY VIEW [NAME]: the default value (or the value NAME) of key KEY in
# view VIEW into the variable VAR. When reg fails, also for a key or value that is not
# there, VAR is emptied, the failure is reported (reg_failed) and the status is reg's: so
# "read_key_value actual KEY 64 || exit 1" stops at reg's own error, never comparing it.
read_key_value() {
  local -n read_key_value_into=$1
  local args=(query "$2") status=0
  if [ $# -ge 4 ]; then args+=(/v "$4"); else args+=(/ve); fi
  args+=("/reg:$3")
  read_key_value_into=""
  reg_run "${args[@]}" || status=$?
  if [ $status -ne 0 ]; then
    reg_failed $status "${args[@]}"
    return $status
  fi
  read_key_value_into=$(printf '%s\n' "$REG_OUT" | sed -n 's/^ *[^ ].*REG_[A-Z_]* *//p' | head -n1)
}

# A whole tree of keys read in one reg (a Wine program each, a tenth of a second or more):
# read_key_tree KEY VIEW adds every value of KEY and the keys below it in view VIEW to
# KEY_TREE; a failed reg is reported (reg_failed) and its status returned. Then
# tree_value VAR VIEW KEY [NAME] puts the default value (or the value NAME) of KEY into VAR,
# or empties VAR and gives 1 when the tree read has no such value. Key names as reg prints
# them or abbreviated (HKCR, HKLM), in any case.
declare -A KEY_TREE=()
key_tree_name() {
  local key=${1^^}
  case $key in
    HKCR\\*) key=HKEY_CLASSES_ROOT${key#HKCR} ;;
    HKLM\\*) key=HKEY_LOCAL_MACHINE${key#HKLM} ;;
    HKCU\\*) key=HKEY_CURRENT_USER${key#HKCU} ;;
  esac
  printf '%s' "$key"
}
read_key_tree() {
  local status=0 line key="" name rest
  reg_run query "$1" /s "/reg:$2" || status=$?
  if [ $status -ne 0 ]; then
    reg_failed $status query "$1" /s "/reg:$2"
    return $status
  fi
  while IFS= read -r line; do
    case $line in
      "") ;;
      "    "*)
        [[ $line =~ ^\ {4}(.*[^ ])\ {4}(REG_[A-Z_]+)(\ {4}(.*))?$ ]] || continue
        name=${BASH_REMATCH[1]} rest=${BASH_REMATCH[4]}
        [ "$name" = "(Default)" ] && name=""
        [ "$rest" = "(value not set)" ] && continue
        KEY_TREE["$2|$key|${name^^}"]=$rest ;;
      *) key=$(key_tree_name "$line") ;;
    esac
  done <<<"$REG_OUT"
}
tree_value() {
  local -n tree_value_into=$1
  local entry
  entry="$2|$(key_tree_name "$3")|${4^^}"
  tree_value_into=""
  [ -n "${KEY_TREE[$entry]+set}" ] || return 1
  tree_value_into=${KEY_TREE[$entry]}
}

# The stand-in controller library's log (simulator/README.md): one line a call,
# "<microseconds> <EntryPoint>[ <argument>...]". calls_logged FILE prints
# "<microseconds>\t<EntryPoint>[ <argument>...]" a call; a missing file is no calls.
calls_logged() {
  [ -f "$1" ] || return 0
  tr -d '\r' <"$1" | awk '$1 ~ /^[0-9]+$/ && NF >= 2 { t = $1; $1 = ""; print t "\t" substr($0, 2) }'
}
# Only the calls, without their times.
calls_made() { calls_logged "$1" | cut -f2-; }

# A Wine session of its own for PREFIX around COMMAND (tests/support/wine-run.sh).
wine_session() { bash "$wine_lib_root/tests/support/wine-run.sh" "$@"; }
