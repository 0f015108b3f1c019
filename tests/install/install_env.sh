# Shared by the installer tests; sourced by install_test.sh.
# Expects WINEPREFIX exported and PEXTOR_ARCH set (win64 or win32).

readonly WINE32=wine
readonly WINE64=/usr/lib/wine/wine64
readonly FOLDER='Pellanvord PEXTOR Focuser'
readonly PROFILE_KEY='HKLM\SOFTWARE\ASCOM\Focuser Drivers\PEXTOR.Focuser'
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

fail() {
  echo "FAIL ($PEXTOR_ARCH): $*" >&2
  exit 1
}

# A folder below drive_c as Linux path and as Windows path.
unix_path() { printf '%s/drive_c/%s' "$WINEPREFIX" "$1"; }
windows_path() { local p="C:\\$1"; printf '%s' "${p//\//\\}"; }
# cscript reads a leading '/' as a switch: Linux files go in as Z:\ paths.
z_path() { printf 'Z:%s' "${1//\//\\}"; }

# One wineserver per phase; everything Wine starts inherits nothing we read from a pipe.
# A server already running for the prefix is kept.
start_session() { wineserver -p </dev/null >/dev/null 2>&1 || true; }
end_session() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
}

# The default value (or the named value $3) of key $1 in registry view $2.
key_value() {
  local out
  if [ $# -ge 3 ]; then
    out=$("$WINE_NATIVE" reg query "$1" /v "$3" "/reg:$2" 2>/dev/null </dev/null | tr -d '\r')
  else
    out=$("$WINE_NATIVE" reg query "$1" /ve "/reg:$2" 2>/dev/null </dev/null | tr -d '\r')
  fi
  printf '%s\n' "$out" | sed -n 's/^ *[^ ].*REG_[A-Z_]* *//p' | head -n1
}

# expect_value EXPECTED KEY VIEW [NAME]: the same text, ignoring case (Windows paths).
expect_value() {
  local expected=$1 actual
  shift
  actual=$(key_value "$@")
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
