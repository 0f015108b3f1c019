# Shared by the Wine test scripts; sourced inside a wine-run.sh session.
# From the test: PEXTOR_WINE (the loader of this build's bitness), PEXTOR_STAGE (the folder
# holding PEXTOR_ASCOM.dll and the stand-in controller library side by side).

# cscript and regsvr32 read a leading '/' as a switch: hand them Z:\ paths.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

readonly PROFILE_KEY='HKLM\SOFTWARE\ASCOM\Focuser Drivers\PEXTOR.Focuser'
readonly CLSID='{B5DC8B0C-A129-4962-A3B2-D8824E54DD42}'
readonly IID='{9620AE07-1711-4A40-BBB3-14A085F6C3F9}'
readonly IID_V3='{DF46DE3C-5DD7-46D5-9328-A28E328F9DD8}'
readonly IID_STRING_LIST='{4E95B290-7DFB-4220-BBB9-BC85AFED9FB0}'
readonly LIBID='{2D983477-5407-4AC9-B3F1-0C8898D39F68}'

# A step that fails under set -e says which one it was.
set -E
trap 'echo "FAIL: ${BASH_SOURCE[0]}:$LINENO: $BASH_COMMAND exited with $?" >&2' ERR

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# reg.exe of this bitness, its output without carriage returns.
wreg() { "$PEXTOR_WINE" reg "$@" 2>&1 | tr -d '\r'; }

# The four settings cleared, then each Name=Value given written as REG_SZ (32-bit view).
store_settings() {
  local name setting
  for name in Speed Reversed PWMFreq LEDEnabled; do
    "$PEXTOR_WINE" reg delete "$PROFILE_KEY" /v "$name" /f /reg:32 >/dev/null 2>&1 || true
  done
  for setting in "$@"; do
    wreg add "$PROFILE_KEY" /v "${setting%%=*}" /t REG_SZ /d "${setting#*=}" /f /reg:32 >/dev/null
  done
}

# Whether a key exists in the given view (32 or 64).
key_exists() { "$PEXTOR_WINE" reg query "$1" "/reg:$2" >/dev/null 2>&1; }

# The default value (or the named value $3) of a key in view $2.
key_value() {
  local out
  if [ $# -ge 3 ]; then out=$(wreg query "$1" /v "$3" "/reg:$2"); else out=$(wreg query "$1" /ve "/reg:$2"); fi
  printf '%s\n' "$out" | sed -n 's/^ *[^ ].*REG_SZ *//p' | head -n1
}
