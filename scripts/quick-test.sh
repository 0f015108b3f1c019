#!/usr/bin/env bash
# The inner loop's test command: the native tree, then one Windows tree under Wine without
# the cases that need a desktop (Xvfb) and without the installer and the other whole-run
# suites. Expects the set-up of scripts/test.sh (scripts/install-deps.sh) to be done.
#   scripts/quick-test.sh [win64|win32]   (default win64)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-win64}
case $preset in win64 | win32) ;; *) echo "usage: scripts/quick-test.sh [win64|win32]" >&2; exit 2 ;; esac

cmake --preset native >/dev/null
cmake --build --preset native -j 4
ctest --preset native -j 4
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j 4
ctest --preset "$preset-quick" -j 4
