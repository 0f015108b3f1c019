#!/usr/bin/env bash
# The inner loop's test command: the native tree, then one Windows tree under Wine without
# the cases that need a desktop (Xvfb) and without the installer and the other whole-run
# suites. Needs what scripts/install-deps.sh installs (scripts/test.sh runs it too); the
# first run builds the two trees and boots the Wine prefixes, later runs build what changed.
#   scripts/quick-test.sh [win64|win32]   (default win64)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-win64}
case $preset in win64 | win32) ;; *) echo "usage: scripts/quick-test.sh [win64|win32]" >&2; exit 2 ;; esac

missing=()
for tool in cmake ninja g++ x86_64-w64-mingw32-g++ i686-w64-mingw32-g++ wine wineserver; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
[ -x /usr/lib/wine/wine64 ] || missing+=(/usr/lib/wine/wine64)
if [ ${#missing[@]} -gt 0 ]; then
  echo "quick-test: missing ${missing[*]}: run scripts/install-deps.sh first (as root)" >&2
  exit 2
fi

cmake --preset native >/dev/null
cmake --build --preset native -j 4
ctest --preset native -j 4
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j 4
ctest --preset "$preset-quick" -j 4
