#!/usr/bin/env bash
# Every test of the project, from a fresh Debian 12 machine (as root): installs what is
# needed, builds the native, sanitizer, 64-bit and 32-bit Windows trees, and runs their
# suites (the Windows ones under Wine). Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
logs=build/test-logs
# Each phase's start, in seconds since the start, so a slow run shows where its time went.
phase() { echo "=== $1 (at ${SECONDS} s)"; }
# The Wine prefixes take most of the disk a run needs; a full disk fails tests in odd ways.
disk_free() { echo "=== disk: $(df -h --output=avail . | tail -n 1 | tr -d ' ') free ($1)"; }
disk_free "before the build"

build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}

# Runs one ctest preset (docs/developing.md lists them); a failure is written to the lane's
# list, so that one failed suite does not stop the others.
suite() {
  local list=$1
  shift
  phase "suite: $*"
  ctest --preset "$@" || echo "$1" >>"$list"
}

# The Wine lane: mostly waiting (Wine's start-up, its server, the motor's timed runs; a run
# measured 28% of two cores busy), so the CPU lane runs beside it. The two Windows suites use
# separate Wine prefixes and run side by side. A Wine test that fails is run once more: on a
# loaded machine Wine's start-up and window timing can fail a run without any fault of ours,
# while a real fault fails both runs.
wine_lane() {
  local list=$1 pids=() preset i status
  for preset in win64 win32; do
    ctest --preset "$preset" -j 4 --repeat until-pass:2 >"$logs/$preset.log" 2>&1 &
    pids+=($!)
  done
  for i in 0 1; do
    preset=$([ "$i" -eq 0 ] && echo win64 || echo win32)
    status=0
    wait "${pids[$i]}" || status=$?
    phase "suite: $preset (finished)"
    cat "$logs/$preset.log"
    [ $status -eq 0 ] || echo "$preset" >>"$list"
  done
  suite "$list" registry-cycles
  suite "$list" installer
}

# The CPU lane, at the lowest priority so that a Wine process that wakes finds a core at
# once: every suite that only computes. (The sanitizer tree is built before the lanes: built
# in this lane it took as long as the whole Wine lane.)
cpu_lane() {
  local list=$1
  suite "$list" native -j "$jobs"
  suite "$list" native-asan -j "$jobs"
  suite "$list" valgrind
  suite "$list" fuzz
  suite "$list" release
}

for preset in native native-asan win64 win32; do
  phase "build: $preset"
  build "$preset"
done

rm -rf "$logs"
mkdir -p "$logs"
: >"$logs/failed"
# A lane and everything it started, children first; each test's own trap stops its Wine.
kill_tree() {
  local child
  for child in $(pgrep -P "$1"); do kill_tree "$child"; done
  kill "$1" 2>/dev/null || true
}
stop_lanes() {
  local pid
  for pid in ${lanes[@]+"${lanes[@]}"}; do kill_tree "$pid"; done
  wait
}
lanes=()
trap 'stop_lanes; exit 130' INT TERM
wine_lane "$logs/failed" >"$logs/wine-lane.log" 2>&1 &
lanes+=($!)
(
  renice -n 19 -p "$BASHPID" >/dev/null
  cpu_lane "$logs/failed"
) >"$logs/cpu-lane.log" 2>&1 &
lanes+=($!)
wait "${lanes[1]}" || echo "cpu lane" >>"$logs/failed"
cat "$logs/cpu-lane.log"
wait "${lanes[0]}" || echo "wine lane" >>"$logs/failed"
cat "$logs/wine-lane.log"
lanes=()

disk_free "after the tests"
if [ -s "$logs/failed" ]; then
  echo "FAILED: $(tr '\n' ' ' <"$logs/failed")"
  exit 1
fi
echo "all suites passed in ${SECONDS} s"
