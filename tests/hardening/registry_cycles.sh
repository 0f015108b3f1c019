#!/usr/bin/env bash
# Register/unregister cycles of the 64-bit and the 32-bit component in one fresh prefix; in
# the end the component registry must hold the same keys as before the first registration.
# (The driver's ASCOM profile entry is not part of it: unregistering keeps it on purpose.)
#   registry_cycles.sh PREFIX WIN64_STAGE WIN32_STAGE [CYCLES]
# Each stage folder holds PEXTOR_ASCOM.dll of its bitness. Exit 77 when one is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
prefix=$1 cycles=${4:-3}
stage64=$(realpath -m "$2") stage32=$(realpath -m "$3")
[ -f "$stage64/PEXTOR_ASCOM.dll" ] && [ -f "$stage32/PEXTOR_ASCOM.dll" ] ||
  { echo "registry cycles: a component is not built ($stage64, $stage32)"; exit 77; }

source "$root/tests/support/wine_lib.sh"
export WINE64 WINE32 CLSID
DLL64=$(winpath "$stage64/PEXTOR_ASCOM.dll") DLL32=$(winpath "$stage32/PEXTOR_ASCOM.dll")
export DLL64 DLL32
export KEYS_FILE=$prefix.keys
session() { wine_session "$prefix" "$@"; }

# Every key of the component registry (machine and user classes) in both views, read live:
# the wineserver need not have saved its registry file yet. A reg that fails says so with its
# own output (Wine's reg writes its errors to stdout) instead of leaving a short snapshot, and
# its read, which changes nothing, is tried again up to twice.
keys() {
  session bash -c '
    tree() {
      # Into a file: a Wine program started by reg may keep a pipe open for as long as it runs.
      local attempt status out=$KEYS_FILE.reg
      for attempt in 1 2 3; do
        "$WINE64" reg query "$1" /s "${@:3}" >"$out" 2>&1 && status=0 || status=$?
        if [ $status = 0 ]; then
          sed -n "s/^\(HKEY_.*\)/$2 \1/p" "$out"
          return 0
        fi
        # A tree that is not there (the user classes of a fresh prefix) holds no keys.
        [ "$2" = user ] && grep -q "Unable to find the specified registry key" "$out" && return 0
        echo "registry cycles: reg query $1 /s ${*:3} failed (exit $status, try $attempt of 3):" >&2
        tail -n 5 "$out" >&2
      done
      return 1
    }
    tree "HKLM\Software\Classes" 32 /reg:32 &&
      tree "HKLM\Software\Classes" 64 /reg:64 &&
      tree "HKCU\Software\Classes" user' > "$prefix.keys" || return 1
  tr -d '\r' < "$prefix.keys" | sort -u
}

# Registers both, checks the class in both views, unregisters in the order given (bitnesses).
cycle() {
  session bash -c '
    set -e
    unregister() {
      if [ "$1" = 64 ]; then "$WINE64" regsvr32 /s /u "$DLL64"
      else "$WINE32" regsvr32 /s /u "$DLL32"; fi
    }
    "$WINE64" regsvr32 /s "$DLL64"
    "$WINE32" regsvr32 /s "$DLL32"
    for view in 32 64; do
      "$WINE64" reg query "HKLM\Software\Classes\CLSID\\$CLSID\InprocServer32" /reg:$view >/dev/null
    done
    unregister "$0"
    unregister "$1"' "$1" "$2"
}

rm -rf "$prefix"
session true
keys > "$prefix.before"
for ((i = 1; i <= cycles; i++)); do
  if ((i % 2)); then cycle 64 32; else cycle 32 64; fi
done
keys > "$prefix.after"

# The snapshot sees the component's keys while it is registered (else it could not tell).
session "$WINE64" regsvr32 /s "$DLL64"
keys > "$prefix.registered"
grep -q -i -F "64 HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\$CLSID" "$prefix.registered" ||
  { echo "FAIL: the registry snapshot does not show a registered component"; exit 1; }
session "$WINE64" regsvr32 /s /u "$DLL64"

if ! diff -u "$prefix.before" "$prefix.after"; then
  echo "FAIL: $cycles register/unregister cycles of both bitnesses left the keys above behind"
  exit 1
fi
echo "registry cycles: $cycles cycles of both bitnesses," \
  "$(wc -l < "$prefix.after") keys before and after, none left behind"
