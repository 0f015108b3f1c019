#!/usr/bin/env bash
# The hardening checks that are not one tree's ctest: the native suite under valgrind's
# memcheck, a bounded run of every fuzz target, and register/unregister cycles of the 64-bit
# and the 32-bit component. Run by scripts/test.sh after all presets are built; exits
# non-zero when anything fails.
#   scripts/test-hardening.sh [--only valgrind|fuzz|registry-cycles] [fuzz seconds per target, default 5]
# --only runs one of the three (the ctest suites of those labels do). The build folders can
# be pointed elsewhere with PEXTOR_NATIVE_BUILD, PEXTOR_WIN64_BUILD and PEXTOR_WIN32_BUILD.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
native=${PEXTOR_NATIVE_BUILD:-build/native}
win64=${PEXTOR_WIN64_BUILD:-build/win64}
win32=${PEXTOR_WIN32_BUILD:-build/win32}
only=""
if [ "${1:-}" = --only ]; then
  only=$2
  shift 2
fi
fuzz_seconds=${1:-5}
failed=()
part() { [ -z "$only" ] || [ "$only" = "$1" ]; }

valgrind_part() {
  echo "--- valgrind memcheck of the native test executables in $native"
  logs=$native/valgrind
  mkdir -p "$logs"
  mapfile -t executables < <(find "$native/tests" -maxdepth 2 -type f -executable -name '*_tests' |
    sort)
  [ ${#executables[@]} -gt 0 ] || failed+=("valgrind: no test executables in $native")
  pids=()
  for exe in "${executables[@]}"; do
    valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect \
      "$exe" \
      > "$logs/$(basename "$exe").log" 2>&1 &
    pids+=($!)
  done
  for i in "${!executables[@]}"; do
    name=$(basename "${executables[$i]}")
    if wait "${pids[$i]}"; then
      echo "$name: clean ($(grep -m1 -o 'ERROR SUMMARY: [0-9]* errors' "$logs/$name.log"))"
    else
      grep -E '^==[0-9]+== ' "$logs/$name.log" | head -n 40
      echo "$name: FAILED under memcheck (log: $logs/$name.log)"
      failed+=("valgrind $name")
    fi
  done
}

part valgrind && valgrind_part
if part fuzz; then
  echo "--- fuzz targets, $fuzz_seconds s each"
  bash fuzz/run.sh "$fuzz_seconds" || failed+=("fuzz")
fi

if part registry-cycles; then
  echo "--- register/unregister cycles of both bitnesses"
  status=0
  bash tests/hardening/registry_cycles.sh "$root/build/hardening-registry-prefix" \
    "$win64/tests/hardening/wine/stage" "$win32/tests/hardening/wine/stage" 3 || status=$?
  [ $status -eq 0 ] || failed+=("registry cycles (exit $status)")
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "hardening FAILED: ${failed[*]}"
  exit 1
fi
echo "hardening: all passed"
