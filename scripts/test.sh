#!/usr/bin/env bash
# Every test of the project, from a fresh Debian 12 machine (as root): installs what is
# needed, builds the native, sanitizer, 64-bit and 32-bit Windows trees, and runs their
# suites (the Windows ones under Wine). Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
failed=()
# Each phase's start, in seconds since the start, so a slow run shows where its time went.
phase() { echo "=== $1 (at ${SECONDS} s)"; }
# The Wine prefixes take most of the disk a run needs; a full disk fails tests in odd ways.
disk_free() { echo "=== disk: $(df -h --output=avail . | tail -n 1 | tr -d ' ') free ($1)"; }
disk_free "before the build"

build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}

run_suite() {
  phase "tests: $1"
  ctest --preset "$1" -j "$2" || failed+=("$1")
}

for preset in native native-asan win64 win32; do
  phase "build: $preset"
  build "$preset"
done

run_suite native "$jobs"
run_suite native-asan "$jobs"
# The two Windows suites use separate Wine prefixes and can run side by side. A Wine test
# that fails is run once more: on a loaded machine Wine's start-up and window timing can
# fail a run without any fault of ours, while a real fault fails both runs.
pids=()
for preset in win64 win32; do
  ctest --preset "$preset" -j 4 --repeat until-pass:2 > "build/$preset-tests.log" 2>&1 &
  pids+=($!)
done
for i in 0 1; do
  preset=$([ $i -eq 0 ] && echo win64 || echo win32)
  status=0
  wait "${pids[$i]}" || status=$?
  phase "tests: $preset (finished)"
  cat "build/$preset-tests.log"
  [ $status -eq 0 ] || failed+=("$preset")
done

# The suites that need every tree built, one ctest preset (and label) each (README, "Tests").
for suite in valgrind fuzz registry-cycles installer release; do
  phase "suite: $suite"
  ctest --preset "$suite" || failed+=("$suite")
done

disk_free "after the tests"
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "all suites passed in ${SECONDS} s"
