# Shared by the installer tests; sourced by install_test.sh.
# Expects WINEPREFIX exported and PEXTOR_ARCH set (win64 or win32).
source "$(dirname "${BASH_SOURCE[0]}")/../support/wine_lib.sh"

readonly FOLDER='Pellanvord PEXTOR Focuser'
readonly UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\PEXTOR.Focuser'

if [ "$PEXTOR_ARCH" = win64 ]; then
  # reg.exe of the native bitness sees both registry views.
  readonly WINE_NATIVE=$WINE64
  readonly VIEWS='32 64'
  readonly FOLDER32="Program Files (x86)/$FOLDER"
  readonly FOLDER64="Program Files/$FOLDER"
else
  readonly WINE_NATIVE=$WINE32
  readonly VIEWS='32'
  readonly FOLDER32="Program Files/$FOLDER"
  readonly FOLDER64=''
fi
# wine_lib.sh's registry helpers use this loader.
export PEXTOR_WINE=$WINE_NATIVE

# A folder below drive_c as Linux path and as Windows path.
unix_path() { printf '%s/drive_c/%s' "$WINEPREFIX" "$1"; }
drive_c_path() { local p="C:\\$1"; printf '%s' "${p//\//\\}"; }

# One wineserver per phase; everything Wine starts inherits nothing we read from a pipe.
# A server already running for the prefix is kept.
start_session() { wineserver -p </dev/null >/dev/null 2>&1 || true; }
end_session() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
}

# expect_value EXPECTED KEY VIEW [NAME]: the same text, ignoring case (Windows paths).
expect_value() {
  local expected=$1 actual
  shift
  read_key_value actual "$@" || exit 1
  [ "${actual,,}" = "${expected,,}" ] ||
    fail "$1 ${3:-(default)} in the $2-bit view is '$actual', expected '$expected'"
}

# Every line of the prefix's registry files that names the driver, its GUIDs or the
# ASCOM profile. Wine writes the files when its server ends: call between sessions.
registry_traces() {
  local patterns=(-e PEXTOR -e Pellanvord -e ASCOM)
  local guid
  for guid in $PEXTOR_GUIDS; do patterns+=(-e "$guid"); done
  grep -i -h -F "${patterns[@]}" "$WINEPREFIX"/*.reg | sort || true
}

# Every file and folder of drive_c, but not the folders inside the temporary folders: an
# NSIS uninstaller runs from a copy in ~nsu*.tmp there, which Windows deletes at the next
# restart, leaving that empty folder behind.
disk_listing() {
  (cd "$WINEPREFIX/drive_c" && find . -type d -path './users/*/Temp/*' -prune -o \
    -type d -path './windows/temp/*' -prune -o -print) | sort
}
