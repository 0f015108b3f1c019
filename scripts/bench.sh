#!/usr/bin/env bash
# The timing benchmark: builds the 64-bit and 32-bit component with the benchmark client,
# runs each in a private Wine prefix under build/, prints one table of both and writes the
# histogram of the move errors to docs/bench-move-errors.png.
#   bash scripts/bench.sh [--load] [MOVES] [HALTED_MOVES]
# MOVES and HALTED_MOVES default to 300 and 5, with --load to 100 and 4 a run.
# --load runs each bitness twice, idle and then under the synthetic load of
# bench/cpu_load.sh (every core this script may use kept busy), and prints both side by side.
# Every run also measures the same moves with a busy client (its own thread timer, whose
# procedure takes 40 ms, every 15 ms on the moving thread), printed beside the others.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
loaded=0
if [ "${1:-}" = --load ]; then
  loaded=1
  shift
fi
moves=${1:-$([ $loaded = 1 ] && echo 100 || echo 300)}
halted=${2:-$([ $loaded = 1 ] && echo 4 || echo 5)}

source bench/cpu_load.sh
# However the script ends: the load first, then the run in progress (its session stops its own
# Wine server). The runs are waited for in the background, so a signal is acted on at once.
run_pid=
stop_everything() {
  stop_cpu_load
  if [ -n "$run_pid" ]; then
    kill "$run_pid" 2>/dev/null || true
    wait "$run_pid" 2>/dev/null || true
  fi
}
trap stop_everything EXIT
trap 'exit 130' INT TERM

bash scripts/install-deps.sh

source tests/support/wine_lib.sh
for preset in win64 win32; do
  echo "=== build: $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build "build/$preset" --target pextor_bench_stage -j "$(nproc)" >/dev/null
done

machine() {
  echo "$(date -u '+%F %T UTC')  |  $(nproc) cores usable ($(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status))" \
    "of $(nproc --all) x $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)" \
    " |  $(wine --version)  |  $(uptime | sed 's/.*load/load/')"
}

# run PRESET CONDITION [busy]: one benchmark run into build/PRESET/bench/results/CONDITION.
run() {
  local preset=$1 condition=$2 out=$root/build/$1/bench/results/$2 mode=${3:-}
  rm -rf "$out"
  mkdir -p "$out"
  echo "=== run: $preset, $condition ($(uptime | sed 's/.*load/load/'))"
  machine > "$out/machine.txt"
  bash tests/support/wine-run.sh "$root/build/$preset/bench/wineprefix" \
    bash bench/run_in_prefix.sh "$(wine_loader_of "${preset#win}")" "$root/build/$preset/bench/stage" "$out" \
    "$moves" "$halted" $mode > "$out/run.txt" &
  run_pid=$!
  wait "$run_pid"
  run_pid=
  [ -s "$out/summary.tsv" ] || { cat "$out/run.txt"; echo "bench: $preset produced no figures"; exit 1; }
}

rm -rf build/win64/bench/results build/win32/bench/results
columns=()
for preset in win64 win32; do run "$preset" idle; done
columns+=(build/win64/bench/results/idle build/win32/bench/results/idle)
if [ $loaded = 1 ]; then
  start_cpu_load
  echo "=== load: ${#cpu_load_pids[@]} busy loops (bench/cpu_load.sh) on cores $(usable_cores | paste -sd ' ')"
  sleep 1  # let the scheduler settle with the loops running
  for preset in win64 win32; do run "$preset" loaded; done
  stop_cpu_load
  columns+=(build/win64/bench/results/loaded build/win32/bench/results/loaded)
fi
for preset in win64 win32; do run "$preset" busy busy; done
columns+=(build/win64/bench/results/busy build/win32/bench/results/busy)

echo
for column in "${columns[@]}"; do echo "${column#build/}: $(cat "$column/machine.txt")"; done
header=("64-bit" "32-bit")
if [ $loaded = 1 ]; then header+=("64-bit loaded" "32-bit loaded"); fi
header+=("64-bit busy" "32-bit busy")
files=()
for column in "${columns[@]}"; do files+=("$column/summary.tsv"); done
awk -F'\t' -v header="$(IFS=';'; echo "${header[*]}")" '
  FNR == 1 { file++ }
  file == 1 { label[FNR] = $1; n = FNR }
  { value[file, FNR] = $2 }
  END {
    split(header, title, ";")
    line = sprintf("| %-56s |", "figure"); rule = "|----------------------------------------------------------|"
    for (f = 1; f <= file; f++) { line = line sprintf(" %13s |", title[f]); rule = rule "--------------:|" }
    print line; print rule
    for (i = 1; i <= n; i++) {
      line = sprintf("| %-56s |", label[i])
      for (f = 1; f <= file; f++) line = line sprintf(" %13s |", value[f, i])
      print line
    }
  }' "${files[@]}"

mkdir -p docs
plot_args="out='docs/bench-move-errors.png'; win64='${columns[0]}/moves.dat'; win32='${columns[1]}/moves.dat'"
if [ $loaded = 1 ]; then
  plot_args="$plot_args; win64loaded='${columns[2]}/moves.dat'; win32loaded='${columns[3]}/moves.dat'"
fi
gnuplot -e "$plot_args" bench/move_errors.gp
echo "plot: docs/bench-move-errors.png"
