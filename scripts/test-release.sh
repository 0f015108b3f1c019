#!/usr/bin/env bash
# The release is reproducible: the files a release ships, built once more from this checkout
# in other folders and at another time, equal those from build/win64 and build/win32 byte
# for byte, and SHA256SUMS lists every file with its right checksum. Run by scripts/test.sh
# after the build of all presets; builds only the shipped targets again, to keep CI short.
set -euo pipefail
cd "$(dirname "$0")/.."

for preset in win64 win32; do
  [ -f "build/$preset/component/PEXTOR_ASCOM.dll" ] ||
    { echo "build/$preset is not built: cmake --preset $preset && cmake --build --preset $preset" >&2; exit 1; }
done

again=build/release-again
rm -rf "$again"
shipped=(PEXTOR_ASCOM pextor_simulator PEXTOR_Focuser_Setup PEXTOR_Alpaca_Server)
# Both build trees must take the commit time from the same place.
for preset in win64 win32; do
  echo "=== release-again: $again/$preset-elsewhere"
  cmake -S . -B "$again/$preset-elsewhere" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-mingw${preset#win}.cmake" >/dev/null
  cmake --build "$again/$preset-elsewhere" -j "$(nproc)" --target "${shipped[@]}" >/dev/null
done

bash installer/build-installer.sh build/win64 build/win32 "$again/first" >/dev/null
bash installer/build-installer.sh "$again/win64-elsewhere" "$again/win32-elsewhere" \
  "$again/second" >/dev/null

status=0
(cd "$again/first" && sha256sum --quiet -c SHA256SUMS) || { echo "FAIL: SHA256SUMS does not match"; status=1; }
listed=$(cut -d' ' -f3- "$again/first/SHA256SUMS" | sort)
present=$(cd "$again/first" && find . -type f ! -name SHA256SUMS -printf '%P\n' | sort)
[ "$listed" = "$present" ] || { echo "FAIL: SHA256SUMS does not list exactly the files"; status=1; }
if ! diff -r "$again/first" "$again/second"; then
  echo "FAIL: two builds of the same commit differ"
  status=1
fi
[ $status -eq 0 ] && echo "release reproducible: $(wc -l <"$again/first/SHA256SUMS") files, same bytes"
exit $status
