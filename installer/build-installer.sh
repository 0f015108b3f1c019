#!/usr/bin/env bash
# Builds the installer from a 64-bit and a 32-bit build tree:
#   installer/build-installer.sh WIN64_BUILD WIN32_BUILD OUT
# OUT receives what a release ships: x64/ and x86/ (PEXTOR_ASCOM.dll, stripped, with the
# help page and the launcher PEXTOR_Focuser_Setup.exe), simulator/x64/ and simulator/x86/ (the stand-in PellanvordPEXTOR_DLL.dll),
# and PEXTOR-Focuser-<version>-setup.exe, which packs exactly these files, and SHA256SUMS,
# the checksums of all of them. Two runs for the same commit give the same bytes. The version is
# the project's VERSION as the build trees were configured with it, the same source as the
# component's version block.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
[ $# -eq 3 ] || { echo "usage: $0 WIN64_BUILD WIN32_BUILD OUT" >&2; exit 2; }
build64=$(cd "$1" && pwd)
build32=$(cd "$2" && pwd)
out=$3

fail() {
  echo "build-installer: $*" >&2
  exit 1
}

project_version() { # build dir
  sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$1/CMakeCache.txt" 2>/dev/null
}
version=$(project_version "$build64")
[ -n "$version" ] || fail "no project version in $build64/CMakeCache.txt (not configured?)"
[ "$(project_version "$build32")" = "$version" ] ||
  fail "$build64 and $build32 were configured with different versions"
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "version '$version' is not MAJOR.MINOR.PATCH"

# The moment the trees were stamped with (the commit's time unless SOURCE_DATE_EPOCH was set
# when they were configured): every staged file carries it, so the installer, which keeps
# the files' times, is the same whenever it is built.
source_date() { cat "$1/source_date_epoch.txt" 2>/dev/null; }
epoch=$(source_date "$build64")
[[ $epoch =~ ^[0-9]+$ ]] || fail "no source_date_epoch.txt in $build64 (configured before it existed?)"
[ "$(source_date "$build32")" = "$epoch" ] ||
  fail "$build64 and $build32 were configured at different commits: configure both again (cmake --preset win64 && cmake --preset win32)"
# strip writes this, not the time it runs, into the PE headers of the files it makes.
export SOURCE_DATE_EPOCH=$epoch

# stage ARCH BUILD STRIP
stage() {
  local arch=$1 build=$2 strip=$3 file
  for file in "$build/component/PEXTOR_ASCOM.dll" "$build/simulator/PellanvordPEXTOR_DLL.dll" \
    "$build/launcher/PEXTOR_Focuser_Setup.exe" "$build/server/win32/PEXTOR_Alpaca_Server.exe"; do
    [ -f "$file" ] || fail "$file is missing: build that tree first"
  done
  mkdir -p "$out/$arch" "$out/simulator/$arch"
  "$strip" --strip-all -o "$out/$arch/PEXTOR_ASCOM.dll" "$build/component/PEXTOR_ASCOM.dll"
  cp "$root/setup/PEXTOR_ASCOM.htm" "$out/$arch/"
  "$strip" --strip-all -o "$out/$arch/PEXTOR_Focuser_Setup.exe" "$build/launcher/PEXTOR_Focuser_Setup.exe"
  "$strip" --strip-all -o "$out/$arch/PEXTOR_Alpaca_Server.exe" \
    "$build/server/win32/PEXTOR_Alpaca_Server.exe"
  "$strip" --strip-all -o "$out/simulator/$arch/PellanvordPEXTOR_DLL.dll" \
    "$build/simulator/PellanvordPEXTOR_DLL.dll"
}

mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -rf "$out/x64" "$out/x86" "$out/simulator" "$out"/PEXTOR-Focuser-*-setup.exe
stage x64 "$build64" x86_64-w64-mingw32-strip
stage x86 "$build32" i686-w64-mingw32-strip
find "$out/x64" "$out/x86" "$out/simulator" -exec touch -h -d "@$epoch" {} +

setup=$out/PEXTOR-Focuser-$version-setup.exe
makensis -V2 -NOCD -DVERSION="$version" -DSTAGE="$out" -DOUTFILE="$setup" \
  "$here/PEXTOR_Focuser.nsi"
touch -d "@$epoch" "$setup"

# Checksums of every file, in the form `sha256sum -c SHA256SUMS` reads.
(cd "$out" && find . -type f ! -name SHA256SUMS -printf '%P\0' | LC_ALL=C sort -z |
  xargs -0 sha256sum >SHA256SUMS)
touch -d "@$epoch" "$out/SHA256SUMS"
echo "$setup"
