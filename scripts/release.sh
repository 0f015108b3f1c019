#!/usr/bin/env bash
# The release: installs what the build needs, builds everything of the win64 and win32
# presets (build/win64, build/win32) and fills dist/ with
#   PEXTOR-Focuser-<version>-setup.exe   the installer (32-bit and 64-bit clients)
#   x64/, x86/                           PEXTOR_ASCOM.dll and its help page, bare
#   simulator/x64/, simulator/x86/       the stand-in PellanvordPEXTOR_DLL.dll
#   SHA256SUMS                           the checksums of every file (sha256sum -c SHA256SUMS)
# Building the same commit again gives the same bytes (scripts/test-release.sh checks it).
# Run as root from anywhere: bash scripts/release.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

for preset in win64 win32; do
  echo "=== build: $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
done

echo "=== dist/"
rm -rf dist
setup=$(bash installer/build-installer.sh build/win64 build/win32 dist | tail -n1)
(cd dist && find . -type f | sort | xargs ls -l | awk '{ printf "  %9d  %s\n", $5, $9 }')
echo "release: $setup"
