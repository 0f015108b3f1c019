#!/usr/bin/env bash
# The demo: builds the 64-bit component and the stand-in controller library, registers the
# component in a private Wine prefix, stores the four settings as the setup dialog's OK
# would, and runs a short client session that shows each call and what the simulated motor
# did. Run as root (it installs what is missing first): bash scripts/demo.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# The demo's Wine part, run inside the prefix's session: in_prefix STAGE.
in_prefix() {
  local stage=$1 log status=0
  source tests/support/wine_lib.sh
  export PEXTOR_WINE=$WINE64
  cd "$stage"
  echo "=== regsvr32 PEXTOR_ASCOM.dll"
  # A relative path: regsvr32 would read "/..." as a switch.
  "$PEXTOR_WINE" regsvr32 /s PEXTOR_ASCOM.dll
  wreg query 'HKCR\PEXTOR.Focuser\CLSID' | grep -i default || true

  echo "=== the settings, as the setup dialog's OK writes them (32-bit registry view)"
  store_settings "${SETTINGS_AFTER_OK[@]}"
  wreg query "$PROFILE_KEY" /reg:32 | sed -n 's/^ *\(.*REG_SZ.*\)$/  \1/p'

  echo "=== the client session (late-bound IDispatch, as ASCOM clients call)"
  log=$stage/simulator.log
  PEXTOR_SIM_LOG=$(winpath "$log") "$PEXTOR_WINE" pextor_demo_client.exe </dev/null || status=$?

  echo "=== what the stand-in controller library was told ($log)"
  # Motor runs from the log: each start (forward/reverse) to the next motor-off.
  awk '
    $2 == "PEXTOR_FocuserForward" || $2 == "PEXTOR_FocuserReverse" {
      if (!running) { start = $1; dir = ($2 == "PEXTOR_FocuserForward") ? "forward" : "reverse" }
      running = 1; next
    }
    $2 == "PEXTOR_FocuserOff" {
      if (running) {
        ms = ($1 - start) / 1000; position += (dir == "forward") ? ms : -ms
        printf "  motor %-7s for %7.1f ms   position %7.1f ms\n", dir, ms, position
      } else {
        print "  FocuserOff (motor was off)"
      }
      running = 0; next
    }
    $2 ~ /^PEXTOR_(Open|Reset|Close|FocuserSpeed|PWMFreq|LED(Red|Green|Off))$/ {
      printf "  %s%s\n", substr($2, 8), (NF > 2 ? " " $3 : "")
    }' < <(calls_logged "$log")
  return $status
}
if [ "${1:-}" = --in-prefix ]; then
  in_prefix "$2"
  exit
fi

bash scripts/install-deps.sh

echo "=== building (win64 preset, build/win64)"
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target PEXTOR_ASCOM pextor_simulator pextor_demo_client

# The component and the controller library side by side, as an installation has them.
stage=$root/build/demo
rm -rf "$stage" && mkdir -p "$stage"
cp build/win64/component/PEXTOR_ASCOM.dll build/win64/simulator/PellanvordPEXTOR_DLL.dll \
   build/win64/demo/pextor_demo_client.exe "$stage/"
cp setup/PEXTOR_ASCOM.htm "$stage/"

prefix=$root/build/demo-prefix
rm -rf "$prefix"
echo "=== a private Wine prefix: $prefix"
# The session (tests/support/wine-run.sh) ends the prefix's Wine however the demo ends.
exec bash tests/support/wine-run.sh "$prefix" bash scripts/demo.sh --in-prefix "$stage"
