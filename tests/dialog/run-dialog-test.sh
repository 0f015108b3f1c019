#!/usr/bin/env bash
# Runs one dialog test program under Wine, in a Wine virtual desktop (so windows get a
# drawn frame and title bar) on a private X server, and saves the screenshots it asks for.
#   run-dialog-test.sh WINE_LOADER PREFIX ARTIFACT_DIR PROGRAM [ARG...]
# The program's exit code is the test's. To drive a dialog that PROGRAM shows (say a
# script client calling SetupDialog), set PEXTOR_ROBOT to setup_dialog_robot.exe and
# PEXTOR_ROBOT_ACTIONS to its actions ("find layout click ok gone"): the robot runs beside
# the program in the same Wine session and the test passes only when both succeed. Xvfb, the screenshot watcher and the Wine session
# are stopped however the test ends.
set -u
loader=$1 prefix=$2 artifacts=$3 program=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/wine_lib.sh"
mkdir -p "$artifacts"
work=$(mktemp -d "$artifacts/.run.XXXXXX")
xvfb_pid="" watcher_pid=""

cleanup() {
  if [ -n "$watcher_pid" ]; then
    touch "$work/stop"
    wait "$watcher_pid" 2>/dev/null
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb picks a free display itself and reports its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb reported no display" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"

# The program asks for a screenshot with NAME.request ("left top width height").
mkdir -p "$work/shots"
(
  while [ ! -e "$work/stop" ]; do
    for request in "$work/shots"/*.request; do
      [ -e "$request" ] || continue
      read -r x y w h <"$request"
      name=$(basename "$request" .request)
      /usr/bin/import -window root -crop "${w}x${h}+${x}+${y}" +repage "$artifacts/$name.png" \
        || echo "screenshot $name failed" >&2
      rm -f "$request"
    done
    sleep 0.1
  done
) &
watcher_pid=$!

export PEXTOR_SHOT_DIR
PEXTOR_SHOT_DIR=$(winpath "$(realpath "$work/shots")")

# Every window of this prefix opens in the virtual desktop "PextorTests". Not "Default": the
# first Wine program of a new prefix (the reg below) makes "Default" a plain desktop before
# the setting exists, and windows joining it would get no frame. Wine's own fonts
# (package fonts-wine) give the dialog font its usual metrics; without them the labels are
# set in a wider font and wrap.
wine_session "$prefix" bash -c '
  loader=$1; shift
  if [ -d /usr/share/wine/fonts ]; then
    ln -sf /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null
  fi
  "$loader" reg add "HKCU\\Software\\Wine\\Explorer" /v Desktop /d PextorTests /f >/dev/null 2>&1
  "$loader" reg add "HKCU\\Software\\Wine\\Explorer\\Desktops" /v PextorTests /d 1024x768 /f \
    >/dev/null 2>&1
  robot=""
  if [ -n "${PEXTOR_ROBOT:-}" ]; then
    # shellcheck disable=SC2086 # the actions are words
    "$loader" "$PEXTOR_ROBOT" ${PEXTOR_ROBOT_ACTIONS:-find} &
    robot=$!
  fi
  "$loader" "$@"
  status=$?
  if [ -n "$robot" ]; then
    wait "$robot" || status=1
  fi
  exit "$status"
' run-in-desktop "$loader" "$(winpath "$(realpath "$program")")" "$@"
