#!/usr/bin/env bash
# The demo: builds the 64-bit component and the stand-in controller library, registers the
# component in a private Wine prefix, stores the four settings as the setup dialog's OK
# would, and runs a short client session that shows each call and what the simulated motor
# did. Run as root (it installs what is missing first): bash scripts/demo.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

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

export WINEPREFIX=$root/build/demo-prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
wine=/usr/lib/wine/wine64
rm -rf "$WINEPREFIX" && mkdir -p "$WINEPREFIX"
stop_server() { wineserver -k >/dev/null 2>&1 || true; wineserver -w >/dev/null 2>&1 || true; }
trap stop_server EXIT
trap 'exit 130' INT TERM
wineserver -p </dev/null >/dev/null 2>&1

echo "=== a private Wine prefix: $WINEPREFIX"
"$wine" wineboot --init </dev/null >/dev/null 2>&1

cd "$stage"
echo "=== regsvr32 PEXTOR_ASCOM.dll"
# A relative path: regsvr32 would read "/..." as a switch.
"$wine" regsvr32 /s PEXTOR_ASCOM.dll
"$wine" reg query 'HKCR\PEXTOR.Focuser\CLSID' </dev/null 2>/dev/null | grep -i default || true

echo "=== the settings, as the setup dialog's OK writes them (32-bit registry view)"
key='HKLM\SOFTWARE\ASCOM\Focuser Drivers\PEXTOR.Focuser'
for setting in "Speed=200" "Reversed= 0" "PWMFreq= 3" "LEDEnabled= 1"; do
  "$wine" reg add "$key" /v "${setting%%=*}" /t REG_SZ /d "${setting#*=}" /f /reg:32 \
    </dev/null >/dev/null
done
"$wine" reg query "$key" /reg:32 </dev/null | sed -n 's/^ *\(.*REG_SZ.*\)$/  \1/p'

echo "=== the client session (late-bound IDispatch, as ASCOM clients call)"
log=$stage/simulator.log
status=0
PEXTOR_SIM_LOG="Z:$log" "$wine" pextor_demo_client.exe </dev/null || status=$?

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
  }' "$log"
exit $status
