#!/usr/bin/env bash
# A 32-bit and a 64-bit build registered side by side share the CLSID: unregistering either
# one must leave the other creatable. Runs in the 32-bit build's session with its component
# registered, takes the 64-bit component from PEXTOR_OTHER_STAGE, and leaves the 32-bit one
# registered as it found it. Exit 77 (skipped) when there is no 64-bit build.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/wine_lib.sh"
trace_failed_steps

wine32=$PEXTOR_WINE
wine64=$PEXTOR_OTHER_WINE
dll32=$(winpath "$PEXTOR_STAGE/PEXTOR_ASCOM.dll")
dll64=$(winpath "$PEXTOR_OTHER_STAGE/PEXTOR_ASCOM.dll")
[ -f "$PEXTOR_OTHER_STAGE/PEXTOR_ASCOM.dll" ] || { echo "no 64-bit build at $PEXTOR_OTHER_STAGE"; exit 77; }

mkdir -p logs
script_with_prelude "$here/calls.vbs" logs/side_by_side.calls.vbs
script=$(winpath "$PWD/logs/side_by_side.calls.vbs")
creatable() { # loader
  local out
  out=$("$1" cscript.exe //nologo "$script" state 2>&1 | tr -d '\r')
  [ "$out" = "state ok Link=False IsMoving=False" ] || fail "$1 client: '$out'"
}
registered_in() { # view path
  local expected=$2 actual
  PEXTOR_WINE=$wine64 read_key_value actual "HKLM\\Software\\Classes\\CLSID\\$CLSID\\InprocServer32" "$1" ||
    exit 1
  [ "${actual,,}" = "${expected,,}" ] || fail "CLSID in the $1-bit view names '$actual', expected '$expected'"
}
typelib_has() { # platform
  PEXTOR_WINE=$wine32 key_exists "HKCR\\TypeLib\\$LIBID\\1.0\\0\\$1" 32 || fail "type library lost $1"
}
progid_kept() {
  PEXTOR_WINE=$wine32 key_exists "HKCR\\PEXTOR.Focuser\\CLSID" 32 || fail "ProgID lost"
}

"$wine64" regsvr32 /s "$dll64" || fail "64-bit regsvr32 failed"
registered_in 32 "$dll32"
registered_in 64 "$dll64"
typelib_has win32
typelib_has win64
creatable "$wine32"
creatable "$wine64"

declare -A loader=([32]=$wine32 [64]=$wine64) dll=([32]=$dll32 [64]=$dll64)
# unregistered_alone BITS: unregistering one bitness takes its class and type library and
# leaves the other's, and the ProgID both share.
unregistered_alone() {
  local gone=$1 kept=$((96 - $1))
  "${loader[$gone]}" regsvr32 /s /u "${dll[$gone]}" || fail "$gone-bit regsvr32 /u failed"
  PEXTOR_WINE=${loader[$gone]} expect_key_absent "HKCR\\CLSID\\$CLSID" "$gone"
  PEXTOR_WINE=$wine32 expect_key_absent "HKCR\\TypeLib\\$LIBID\\1.0\\0\\win$gone" 32
  progid_kept
  typelib_has "win$kept"
  registered_in "$kept" "${dll[$kept]}"
  creatable "${loader[$kept]}"
}

unregistered_alone 32
"$wine32" regsvr32 /s "$dll32" || fail "32-bit regsvr32 failed"
unregistered_alone 64
echo "side by side: ok"
