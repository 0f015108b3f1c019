#!/bin/bash
# Builds the fuzz targets with clang in build/fuzz and runs each for a bounded time.
# Usage: fuzz/run.sh [seconds per target, default 10]
set -euo pipefail
seconds=${1:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz
targets=(fuzz_setting_to_int fuzz_leading_number fuzz_read_setting_int fuzz_alpaca_request)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPEXTOR_FUZZ=ON >/dev/null
cmake --build "$build" --target "${targets[@]}"

for target in "${targets[@]}"; do
  # New inputs go to the build folder; the committed seeds stay as they are.
  work=$build/corpus/$target
  log=$build/$target.log
  mkdir -p "$work"
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/$target-" "$work" "$root/fuzz/corpus/$target" >"$log" 2>&1; then
    tail -n 30 "$log"
    echo "$target: FAILED (log: $log)"
    exit 1
  fi
  executions=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
  echo "$target: $executions executions in $seconds s"
done
