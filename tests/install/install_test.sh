#!/usr/bin/env bash
# The installer in a fresh Wine prefix, silently, as a user or a deployment tool runs it:
#   install_test.sh win64|win32 INSTALLER STAGE PREFIX
# STAGE is the folder the installer was packed from (x64/, x86/, simulator/). The prefix
# is made anew. Two rounds:
#   1. /S /SIMULATOR: files where they belong, each bitness registered in its own view,
#      the driver listed in the ASCOM profile and in the installed programs; a VBScript
#      client of each bitness creates the driver, connects to the simulator and moves.
#      The QuietUninstallString then leaves nothing of the driver in the registry or on disk.
#   2. /S /SIMULATOR again, settings stored, then /S over it, as an upgrade: the settings and
#      the stand-in stay, and a client still moves; then /S /SIMULATOR=0, as a user returning
#      to real hardware does: the settings stay, the stand-in goes, so connecting reports the
#      missing controller library; uninstalling again leaves nothing.
#   3. without /S, on a private X server, with the robot PEXTOR_ROBOT_EXE (a
#      setup_dialog_robot.exe this prefix can run) as the user: every page with Next; the
#      finish page offers PEXTOR Focuser Setup ticked and the help page unticked; Finish
#      starts the launcher, which opens the setup dialog.
#   4. /S /SIMULATOR, then the pages again over it: clicking through keeps the simulator; the
#      launcher Finish starts runs its motor test on it and says so. Screenshots of the
#      components page and of the launcher after the test go to SHOTS (default: none kept).
#   5. PEXTOR Focuser Setup open (on a private X server): a silent reinstallation stops with
#      an error; once it is closed, the reinstallation works.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
[ $# -eq 4 ] || { echo "usage: $0 win64|win32 INSTALLER STAGE PREFIX" >&2; exit 2; }
export PEXTOR_ARCH=$1
installer=$(realpath "$2")
stage=$(realpath "$3")
# Wine wants an absolute prefix; the server, started first, makes it of that architecture.
# No menu entries for the installer's Start-menu shortcut, and whatever Wine keeps in the
# desktop's folders stays in the prefix, not in the user's home.
export WINEARCH=$PEXTOR_ARCH WINEPREFIX=$(realpath -m "$4") WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export XDG_DATA_HOME=$WINEPREFIX/.xdg/data XDG_CONFIG_HOME=$WINEPREFIX/.xdg/config
source "$here/install_env.sh"
# The installer's name carries the version: PEXTOR-Focuser-<version>-setup.exe.
PEXTOR_VERSION=$(basename "$installer" | sed -n 's/^PEXTOR-Focuser-\(.*\)-setup\.exe$/\1/p')
[ -n "$PEXTOR_VERSION" ] || fail "cannot read the version from $installer"
[ -f "${PEXTOR_ROBOT_EXE:-}" ] || fail "PEXTOR_ROBOT_EXE does not name the robot"

# The GUIDs the component registers: all of them must go again.
PEXTOR_GUIDS=$(idl_ids | cut -d' ' -f2 | tr -d '{}')
[ -n "$PEXTOR_GUIDS" ] && [ -n "$CLSID" ] || fail "no GUIDs found in component/pextor.idl"
clsid=$CLSID

work=$(mktemp -d)
xvfb=""
trap 'end_session; [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

rm -rf "$WINEPREFIX"
if [ "$PEXTOR_ARCH" = win64 ]; then
  # A 64-bit Windows: a clone of the test trees' template prefix.
  source "$root/tests/support/wine-prefix.sh"
  ensure_wine_prefix "$WINEPREFIX" || fail "no 64-bit prefix"
else
  mkdir -p "$WINEPREFIX"
  start_session
  "$WINE32" wineboot --init </dev/null >/dev/null 2>&1 || fail "wineboot"
  end_session
fi
registry_traces >"$work/registry.before"
disk_listing >"$work/disk.before"
[ ! -s "$work/registry.before" ] || fail "a fresh prefix already names the driver"

# install_silently [SWITCH...]: the installer must succeed.
install_silently() {
  local status=0
  start_session
  "$WINE32" "$(winpath "$installer")" /S "$@" </dev/null >"$work/install.out" 2>&1 || status=$?
  [ $status -eq 0 ] || fail "installer $* exited with $status"
}

# expect_files FOLDER FILE...: the folder holds exactly these files; each is the one staged.
expect_files() {
  local folder=$1 arch
  shift
  arch=$([ "$folder" = "$FOLDER64" ] && echo x64 || echo x86)
  local dir
  dir=$(unix_path "$folder")
  [ "$(cd "$dir" 2>/dev/null && ls | sort | tr '\n' ' ')" = "$(printf '%s\n' "$@" | sort | tr '\n' ' ')" ] ||
    fail "$folder holds '$(ls "$dir" 2>/dev/null | tr '\n' ' ')', expected '$*'"
  for file in "$@"; do
    case $file in
      PEXTOR_ASCOM.* | PEXTOR_Focuser_Setup.exe)
        cmp -s "$stage/$arch/$file" "$dir/$file" || fail "$folder/$file is not the $arch one" ;;
      PellanvordPEXTOR_DLL.dll) cmp -s "$stage/simulator/$arch/$file" "$dir/$file" ||
        fail "$folder/$file is not the $arch stand-in" ;;
    esac
  done
}

expect_registered() {
  local view folder
  for view in $VIEWS; do
    folder=$([ "$view" = 64 ] && echo "$FOLDER64" || echo "$FOLDER32")
    expect_value "$(drive_c_path "$folder/PEXTOR_ASCOM.dll")" \
      "HKLM\\Software\\Classes\\CLSID\\$clsid\\InprocServer32" "$view"
  done
  # One key for both views (Wine's 64-bit reg.exe does not show it through the 32-bit one).
  expect_value "$clsid" 'HKCR\PEXTOR.Focuser\CLSID' "${VIEWS##* }"
  expect_value 'Pellanvord PEXTOR Focus Motor Controller' "$PROFILE_KEY" 32
  local uninstaller
  uninstaller=$(drive_c_path "$FOLDER32/uninstall.exe")
  expect_value 'Pellanvord PEXTOR Focus Motor Controller' "$UNINSTALL_KEY" 32 DisplayName
  expect_value "$PEXTOR_VERSION" "$UNINSTALL_KEY" 32 DisplayVersion
  expect_value 'Pellanvord' "$UNINSTALL_KEY" 32 Publisher
  expect_value "\"$uninstaller\"" "$UNINSTALL_KEY" 32 UninstallString
  expect_value "\"$uninstaller\" /S" "$UNINSTALL_KEY" 32 QuietUninstallString
  # The driver's icon, which PEXTOR Focuser Setup carries.
  expect_value "$(drive_c_path "$FOLDER32/PEXTOR_Focuser_Setup.exe"),0" "$UNINSTALL_KEY" 32 DisplayIcon
}

# The settings the setup dialog's OK writes; without them the first connect fails.
settings=('Speed=200' 'Reversed= 0' 'PWMFreq= 3' 'LEDEnabled= 1')
store_settings() { write_settings "${settings[@]}" || fail "reg add ${settings[*]}"; }

# reg query shows a value without its leading blanks.
expect_settings() {
  local setting value
  for setting in "${settings[@]}"; do
    value=${setting#*=}
    expect_value "${value# }" "$PROFILE_KEY" 32 "${setting%%=*}"
  done
}

# The Start-menu entries: the help page and the launcher (on 64-bit Windows also the
# 32-bit launcher), each pointing at its installed file.
expect_start_menu() {
  local menu=ProgramData/Microsoft/Windows/Start\ Menu/Programs/$FOLDER link
  local expected=("PEXTOR Focuser Help.lnk" "PEXTOR Focuser Setup.lnk" "Uninstall PEXTOR Focuser.lnk")
  [ -z "$FOLDER64" ] || expected+=("PEXTOR Focuser Setup (32-bit programs).lnk")
  [ "$(cd "$(unix_path "$menu")" 2>/dev/null && ls | sort)" = "$(printf '%s\n' "${expected[@]}" | sort)" ] ||
    fail "the Start menu holds '$(ls "$(unix_path "$menu")" 2>/dev/null | tr '\n' ' ')'"
  expect_link_target "$menu/PEXTOR Focuser Setup.lnk" "${FOLDER64:-$FOLDER32}/PEXTOR_Focuser_Setup.exe"
  expect_link_target "$menu/Uninstall PEXTOR Focuser.lnk" "$FOLDER32/uninstall.exe"
  [ -z "$FOLDER64" ] ||
    expect_link_target "$menu/PEXTOR Focuser Setup (32-bit programs).lnk" "$FOLDER32/PEXTOR_Focuser_Setup.exe"
}

# A shell link holds its target's path as text (Unicode or ANSI, depending on the writer).
expect_link_target() { # LINK TARGET
  local target
  target=$(drive_c_path "$2")
  { strings -e l "$(unix_path "$1")"; strings "$(unix_path "$1")"; } | grep -Fqi "$target" ||
    fail "$1 does not point at $target"
}

# client LOADER COMMAND...: one VBScript session (the Wine tests' client script); its
# output, one line a command. A failed creation shows in the output, which is judged.
client() {
  local loader=$1
  shift
  script_with_prelude "$root/tests/wine/calls.vbs" "$work/calls.vbs"
  { "$loader" cscript.exe //nologo "$(winpath "$work/calls.vbs")" "$@" </dev/null 2>&1 ||
    true; } | tr -d '\r'
}

expect_client_moves() { # LOADER BITS
  local log=$work/simulator-$2.log out
  rm -f "$log"
  out=$(PEXTOR_SIM_LOG=$(winpath "$log") client "$1" link=1 move=200 move=-150 link=0)
  [ "$out" = "link=1 ok Link=True IsMoving=False
move=200 ok Link=True IsMoving=False
move=-150 ok Link=True IsMoving=False
link=0 ok Link=False IsMoving=False" ] || fail "$2-bit client: '$out'"
  # The installed stand-in drove the motor both ways.
  local call
  for call in PEXTOR_Open PEXTOR_FocuserForward PEXTOR_FocuserReverse PEXTOR_Close; do
    grep -q " $call" "$log" 2>/dev/null || fail "$2-bit client: no $call in the simulator's log"
  done
}

expect_library_missing() { # LOADER BITS FOLDER
  local out
  out=$(client "$1" link=1)
  case $out in
    "link=1 error 35 File not found: PellanvordPEXTOR_DLL.dll (looked in $(drive_c_path "$3");"*) ;;
    *) fail "$2-bit client without the stand-in: '$out'" ;;
  esac
}

# Runs the QuietUninstallString. The uninstaller hands over to a copy of itself in the
# temporary folder and returns at once, so the session is ended first: wineserver -w then
# waits for every process of the prefix, the copy included. Then a restart, which deletes
# that copy, as Windows does.
uninstall_silently() {
  local command exe status=0
  read_key_value command "$UNINSTALL_KEY" 32 QuietUninstallString || exit 1
  [ -n "$command" ] || fail "no QuietUninstallString"
  exe=${command#\"}
  exe=${exe%%\"*}
  end_session
  "$WINE32" "$exe" ${command##*\"} </dev/null >"$work/uninstall.out" 2>&1 || status=$?
  wineserver -w >/dev/null 2>&1 || true
  [ $status -eq 0 ] || fail "uninstaller exited with $status"
  start_session
  "$WINE_NATIVE" wineboot --restart </dev/null >/dev/null 2>&1 || fail "wineboot --restart"
  end_session
}

# After a GUI session: the registry only (the session adds fonts to the prefix). The virtual
# desktop of the GUI session ("PextorTests") is the tests' own, not the driver's.
expect_registry_clean() { # ROUND
  registry_traces | grep -v -e '^"Desktop"="PextorTests"$' -e '^"PextorTests"=' >"$work/registry.after" || true
  diff "$work/registry.before" "$work/registry.after" >&2 ||
    fail "round $1: the registry still names the driver (lines above)"
}

expect_nothing_left() { # ROUND
  registry_traces >"$work/registry.after"
  disk_listing >"$work/disk.after"
  diff "$work/registry.before" "$work/registry.after" >&2 ||
    fail "round $1: the registry still names the driver (lines above)"
  diff "$work/disk.before" "$work/disk.after" >&2 ||
    fail "round $1: files or folders differ from the fresh prefix (lines above)"
}

expected_files32=(PEXTOR_ASCOM.dll PEXTOR_ASCOM.htm PEXTOR_Focuser_Setup.exe uninstall.exe)
expected_files64=(PEXTOR_ASCOM.dll PEXTOR_ASCOM.htm PEXTOR_Focuser_Setup.exe)
with_simulator=PellanvordPEXTOR_DLL.dll

echo "round 1 ($PEXTOR_ARCH): install /S /SIMULATOR"
install_silently /SIMULATOR
expect_files "$FOLDER32" "${expected_files32[@]}" "$with_simulator"
if [ -n "$FOLDER64" ]; then
  expect_files "$FOLDER64" "${expected_files64[@]}" "$with_simulator"
else
  [ ! -e "$(unix_path "Program Files (x86)/$FOLDER")" ] || fail "a 64-bit folder on 32-bit Windows"
fi
expect_start_menu
expect_registered
store_settings
expect_client_moves "$WINE32" 32
[ -z "$FOLDER64" ] || expect_client_moves "$WINE64" 64
end_session
[ -n "$(registry_traces)" ] || fail "the registry check sees nothing even while installed"
start_session
uninstall_silently
expect_nothing_left 1
echo "round 1 ($PEXTOR_ARCH): ok"

echo "round 2 ($PEXTOR_ARCH): install /S /SIMULATOR, then /S over it, then /S /SIMULATOR=0"
install_silently /SIMULATOR
settings=('Speed=77' 'Reversed= 1' 'PWMFreq= 2' 'LEDEnabled= 0')
store_settings
install_silently
expect_settings
expect_files "$FOLDER32" "${expected_files32[@]}" "$with_simulator"
[ -z "$FOLDER64" ] || expect_files "$FOLDER64" "${expected_files64[@]}" "$with_simulator"
expect_client_moves "$WINE32" 32
end_session
start_session
install_silently /SIMULATOR=0
expect_settings
expect_files "$FOLDER32" "${expected_files32[@]}"
[ -z "$FOLDER64" ] || expect_files "$FOLDER64" "${expected_files64[@]}"
expect_registered
expect_start_menu
expect_library_missing "$WINE32" 32 "$FOLDER32"
[ -z "$FOLDER64" ] || expect_library_missing "$WINE64" 64 "$FOLDER64"
uninstall_silently
expect_nothing_left 2
echo "round 2 ($PEXTOR_ARCH): ok"

echo "round 3 ($PEXTOR_ARCH): the installer's pages; Finish starts PEXTOR Focuser Setup"
end_session
# The session script of the GUI tests would take a prefix without this mark for one of
# another Wine and make it anew from the 64-bit template.
source "$root/tests/support/wine-prefix.sh"
wine_prefix_key >"$WINEPREFIX/.pextor-wine"
# The store is empty again, so after Cancel in the dialog the launcher opens it names the
# first step still to take; the robot then closes the launcher.
status=0
PEXTOR_ROBOT=$PEXTOR_ROBOT_EXE PEXTOR_ROBOT_ACTIONS="installer-finish find click cancel gone launcher-report launcher-close" \
  timeout 120 "$root/tests/dialog/run-dialog-test.sh" "$WINE32" "$WINEPREFIX" "$work/shots" \
  "$installer" </dev/null >"$work/gui.out" 2>&1 || status=$?
tr -d '\r' <"$work/gui.out" | sed 's/^/  /'
[ $status -eq 0 ] || fail "the installer's pages or the launcher it started (exit $status)"
grep -Fq 'launcher: No settings are stored yet: press Setup..., check them and press OK.' \
  "$work/gui.out" || fail "the launcher started from the finish page did not run the setup dialog"
start_session
expect_registered
expect_start_menu
uninstall_silently
expect_registry_clean 3
echo "round 3 ($PEXTOR_ARCH): ok"

echo "round 4 ($PEXTOR_ARCH): /S /SIMULATOR, then the pages over it keep the simulator"
install_silently /SIMULATOR
end_session
# The robot leaves the components as the page shows them; the launcher Finish starts runs the
# motor test on what was kept.
shots=${PEXTOR_INSTALL_SHOTS:-$work/shots}
status=0
PEXTOR_ROBOT=$PEXTOR_ROBOT_EXE PEXTOR_ROBOT_ACTIONS="installer-components-screenshot installer-reinstall-components installer-finish find click ok gone launcher-test launcher-screenshot launcher-motor-test launcher-report launcher-close" \
  timeout 150 "$root/tests/dialog/run-dialog-test.sh" "$WINE32" "$WINEPREFIX" "$shots" \
  "$installer" </dev/null >"$work/gui.out" 2>&1 || status=$?
tr -d '\r' <"$work/gui.out" | sed 's/^/  /'
[ $status -eq 0 ] || fail "round 4: the pages over an installation with the simulator (exit $status)"
grep -Fq "launcher: The driver uses the simulated controller $(drive_c_path "${FOLDER64:-$FOLDER32}/PellanvordPEXTOR_DLL.dll"), not the maker's library." \
  "$work/gui.out" || fail "round 4: the launcher did not name the simulated controller it found"
grep -Fq 'launcher: The motor test ran on the simulated controller, not on a PEXTOR: no motor moved.' \
  "$work/gui.out" || fail "round 4: the launcher's motor test did not say it ran on the simulator"
start_session
expect_files "$FOLDER32" "${expected_files32[@]}" "$with_simulator"
[ -z "$FOLDER64" ] || expect_files "$FOLDER64" "${expected_files64[@]}" "$with_simulator"
uninstall_silently
expect_registry_clean 4
echo "round 4 ($PEXTOR_ARCH): ok"

echo "round 5 ($PEXTOR_ARCH): PEXTOR Focuser Setup open while the installer runs"
install_silently
end_session
# The launcher needs a display: a private X server, stopped however the test ends.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "round 5: Xvfb reported no display"
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
start_session
"$WINE32" "$(drive_c_path "${FOLDER64:-$FOLDER32}/PEXTOR_Focuser_Setup.exe")" </dev/null \
  >"$work/launcher.out" 2>&1 &
launcher=$!
# The robot returns once the setup dialog the launcher opens is there.
"$WINE32" "$(winpath "$PEXTOR_ROBOT_EXE")" find </dev/null >"$work/robot.out" 2>&1 ||
  fail "round 5: PEXTOR Focuser Setup did not open its setup dialog"
status=0
"$WINE32" "$(winpath "$installer")" /S </dev/null >"$work/install.out" 2>&1 || status=$?
[ $status -ne 0 ] || fail "round 5: the installer ran while PEXTOR Focuser Setup was open"
"$WINE32" "$(winpath "$PEXTOR_ROBOT_EXE")" find click cancel gone launcher-close </dev/null \
  >>"$work/robot.out" 2>&1 || fail "round 5: PEXTOR Focuser Setup did not close"
wait "$launcher" || true
install_silently
expect_registered
uninstall_silently
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null || true
xvfb=""
expect_registry_clean 5
echo "round 5 ($PEXTOR_ARCH): ok"

echo "round 6 ($PEXTOR_ARCH): the Alpaca server component, kept on a reinstallation, removed when unticked"
server=PEXTOR_Alpaca_Server.exe
alpaca_menu=ProgramData/Microsoft/Windows/Start\ Menu/Programs/$FOLDER
start_session
install_silently /SIMULATOR /ALPACASERVER
expect_files "$FOLDER32" "${expected_files32[@]}" "$with_simulator" "$server"
[ -z "$FOLDER64" ] || expect_files "$FOLDER64" "${expected_files64[@]}" "$with_simulator" "$server"
for arch_folder in "x86:$FOLDER32" ${FOLDER64:+"x64:$FOLDER64"}; do
  cmp -s "$stage/${arch_folder%%:*}/$server" "$(unix_path "${arch_folder#*:}")/$server" ||
    fail "round 6: ${arch_folder#*:}/$server is not the ${arch_folder%%:*} one"
done
expect_link_target "$alpaca_menu/PEXTOR Alpaca Server.lnk" "${FOLDER64:-$FOLDER32}/$server"
[ -z "$FOLDER64" ] ||
  expect_link_target "$alpaca_menu/PEXTOR Alpaca Server (32-bit controller library).lnk" "$FOLDER32/$server"
install_silently
expect_files "$FOLDER32" "${expected_files32[@]}" "$with_simulator" "$server"
[ -e "$(unix_path "$alpaca_menu/PEXTOR Alpaca Server.lnk")" ] || fail "round 6: the server's entry went on a reinstallation"
install_silently /ALPACASERVER=0
expect_files "$FOLDER32" "${expected_files32[@]}" "$with_simulator"
[ -z "$FOLDER64" ] || expect_files "$FOLDER64" "${expected_files64[@]}" "$with_simulator"
expect_start_menu
install_silently /ALPACASERVER
uninstall_silently
end_session
expect_registry_clean 6
echo "round 6 ($PEXTOR_ARCH): ok"
