#!/usr/bin/env bash
# regsvr32 round trip of the component in this build's bitness, inside a wine-run.sh session.
#   registration.sh register    - registers; class, ProgID, interface, type library and the
#                                 ASCOM profile entry must be there
#   registration.sh unregister  - unregisters; everything but the profile entry must be gone
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_lib.sh"
trace_failed_steps

bits=$PEXTOR_BITS
dll=$(winpath "$PEXTOR_STAGE/PEXTOR_ASCOM.dll")

# expect_value KEY VIEW [NAME]: the value, read with its tree (read_key_tree), is the text
# $expected, ignoring case (Windows paths).
expect_value() {
  local actual
  tree_value actual "$2" "$1" "${3:-}" || fail "$1 ${3:-(default)} is not there in the $2-bit view"
  [ "${actual,,}" = "${expected,,}" ] || fail "$1 ${3:-(default)} is '$actual', expected '$expected'"
}

case $1 in
  register)
    "$PEXTOR_WINE" reg delete "$PROFILE_KEY" /f /reg:32 >/dev/null 2>&1 || true
    "$PEXTOR_WINE" regsvr32 /s "$dll" || fail "regsvr32 $dll exited with $?"
    # One reg a tree: a failed one ends the script with reg's own error.
    for tree in "CLSID\\$CLSID" PEXTOR.Focuser "TypeLib\\$LIBID" "Interface\\$IID" \
                "Interface\\$IID_V3" "Interface\\$IID_V4" "Interface\\$IID_STRING_LIST" \
                "Interface\\$IID_STATE" "Interface\\$IID_STATE_VALUE"; do
      read_key_tree "HKCR\\$tree" "$bits" || exit 1
    done
    read_key_tree "$PROFILE_KEY" 32 || exit 1
    expected=$dll expect_value "HKCR\\CLSID\\$CLSID\\InprocServer32" "$bits"
    expected=Apartment expect_value "HKCR\\CLSID\\$CLSID\\InprocServer32" "$bits" ThreadingModel
    expected=PEXTOR.Focuser expect_value "HKCR\\CLSID\\$CLSID\\ProgID" "$bits"
    expected=$LIBID expect_value "HKCR\\CLSID\\$CLSID\\TypeLib" "$bits"
    expected=$CLSID expect_value "HKCR\\PEXTOR.Focuser\\CLSID" "$bits"
    expected=$dll expect_value "HKCR\\TypeLib\\$LIBID\\1.0\\0\\win$bits" "$bits"
    expected='ASCOM Focuser driver for Pellanvord PEXTOR Focuser Interface' \
      expect_value "HKCR\\TypeLib\\$LIBID\\1.0" "$bits"
    for iid in "$IID" "$IID_V3" "$IID_V4" "$IID_STRING_LIST" "$IID_STATE" "$IID_STATE_VALUE"; do
      expected='{00020424-0000-0000-C000-000000000046}' \
        expect_value "HKCR\\Interface\\$iid\\ProxyStubClsid32" "$bits"
      expected=$LIBID expect_value "HKCR\\Interface\\$iid\\TypeLib" "$bits"
    done
    expected='Pellanvord PEXTOR Focus Motor Controller' expect_value "$PROFILE_KEY" 32
    ;;
  unregister)
    "$PEXTOR_WINE" regsvr32 /s /u "$dll" || fail "regsvr32 /u $dll exited with $?"
    for key in "CLSID\\$CLSID" "Interface\\$IID" "Interface\\$IID_V3" "Interface\\$IID_V4" \
               "Interface\\$IID_STRING_LIST" "Interface\\$IID_STATE" \
               "Interface\\$IID_STATE_VALUE" "TypeLib\\$LIBID" PEXTOR.Focuser; do
      expect_key_absent "HKCR\\$key" "$bits"
    done
    ;;
  *) fail "usage: $0 register|unregister" ;;
esac
echo "$1: ok"
