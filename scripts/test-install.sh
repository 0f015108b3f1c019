#!/usr/bin/env bash
# The installer's tests: builds the installer from the already-built build/win64 and
# build/win32 trees into build/installer, then installs and uninstalls it silently in two
# fresh Wine prefixes, a 64-bit and a 32-bit Windows (tests/install/install_test.sh).
# Run by scripts/test.sh after the build of all presets; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

for preset in win64 win32; do
  [ -f "build/$preset/component/PEXTOR_ASCOM.dll" ] ||
    { echo "build/$preset is not built: cmake --preset $preset && cmake --build --preset $preset" >&2; exit 1; }
done

echo "=== installer: build/installer"
setup=$(bash installer/build-installer.sh build/win64 build/win32 build/installer | tail -n1)
echo "$setup ($(stat -c %s "$setup") bytes)"

# The two Windows run side by side, each in its own prefix.
pids=()
stop() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait
}
trap 'stop; exit 130' INT TERM
for arch in win64 win32; do
  # The robot that plays the user of the installer's pages, of the prefix's bitness.
  PEXTOR_ROBOT_EXE=$root/build/$arch/tests/dialog/setup_dialog_robot.exe \
    bash tests/install/install_test.sh "$arch" "$setup" build/installer \
    "$root/build/installer-prefix-$arch" >"build/installer/test-$arch.log" 2>&1 &
  pids+=($!)
done
failed=()
for i in 0 1; do
  arch=$([ $i -eq 0 ] && echo win64 || echo win32)
  status=0
  wait "${pids[$i]}" || status=$?
  cat "build/installer/test-$arch.log"
  [ $status -eq 0 ] || failed+=("$arch")
done
pids=()
if [ ${#failed[@]} -gt 0 ]; then
  echo "installer tests FAILED: ${failed[*]}"
  exit 1
fi
echo "installer tests passed"
