# Sourced by scripts/bench.sh. The benchmark's synthetic load: one busy loop per core this
# shell may run on (its CPU affinity, so under taskset only those cores), each pinned to its
# core at normal priority. A loop never sleeps, so every core is always busy: the
# benchmark's threads and Wine's server get a core only when the scheduler preempts a loop,
# as on a computer that saves frames, plate-solves and guides while it focuses.
#   start_cpu_load; ...; stop_cpu_load      (stop_cpu_load is safe to call more than once)

cpu_load_pids=()

# The cores in this shell's affinity list, e.g. "12-15,20" -> 12 13 14 15 20.
usable_cores() {
  local list range
  list=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
  for range in ${list//,/ }; do
    if [[ $range == *-* ]]; then seq "${range%-*}" "${range#*-}"; else echo "$range"; fi
  done
}

start_cpu_load() {
  local core
  for core in $(usable_cores); do
    setsid taskset -c "$core" bash -c 'while :; do :; done' </dev/null >/dev/null 2>&1 &
    cpu_load_pids+=("$!")
  done
}

stop_cpu_load() {
  local pid
  for pid in "${cpu_load_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${cpu_load_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  cpu_load_pids=()
}
