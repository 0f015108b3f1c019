#!/usr/bin/env bash
# The timing benchmark: builds the 64-bit and 32-bit component with the benchmark client,
# runs each in a private Wine prefix under build/, prints one table of both and writes the
# histogram of the move errors to docs/bench-move-errors.png.
#   bash scripts/bench.sh [MOVES=300] [HALTED_MOVES=5]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
moves=${1:-300}
halted=${2:-5}

bash scripts/install-deps.sh

declare -A loader=([win64]=/usr/lib/wine/wine64 [win32]=wine)
for preset in win64 win32; do
  echo "=== build: $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build "build/$preset" --target pextor_bench_stage -j "$(nproc)" >/dev/null
done

for preset in win64 win32; do
  out=$root/build/$preset/bench/results
  rm -rf "$out"
  mkdir -p "$out"
  echo "=== run: $preset ($(uptime | sed 's/.*load/load/'))"
  bash tests/support/wine-run.sh "$root/build/$preset/bench/wineprefix" \
    bash bench/run_in_prefix.sh "${loader[$preset]}" "$root/build/$preset/bench/stage" "$out" \
    "$moves" "$halted" > "$out/run.txt"
  [ -s "$out/summary.tsv" ] || { cat "$out/run.txt"; echo "bench: $preset produced no figures"; exit 1; }
done

echo
echo "$(date)  |  $(nproc) x $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)" \
  " |  $(wine --version)  |  $(uptime | sed 's/.*load/load/')"
awk -F'\t' 'NR == FNR { label[FNR] = $1; a[FNR] = $2; n = FNR; next } { b[FNR] = $2 }
  END {
    printf "| %-56s | %9s | %9s |\n", "figure", "64-bit", "32-bit"
    printf "|%s|%s|%s|\n", "----------------------------------------------------------", "----------:", "----------:"
    for (i = 1; i <= n; i++) printf "| %-56s | %9s | %9s |\n", label[i], a[i], b[i]
  }' build/win64/bench/results/summary.tsv build/win32/bench/results/summary.tsv

mkdir -p docs
gnuplot -e "out='docs/bench-move-errors.png'; win64='build/win64/bench/results/moves.dat'; win32='build/win32/bench/results/moves.dat'" \
  bench/move_errors.gp
echo "plot: docs/bench-move-errors.png"
