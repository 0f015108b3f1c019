#!/usr/bin/env bash
# Two processes write the settings through the profile store at once, inside a wine-run.sh
# session; then what is stored is checked. Both must pass and must have seen each other.
set -euo pipefail
source "$(dirname "$0")/../../support/wine_lib.sh"
rounds=${1:-2000}
writer=$PEXTOR_STAGE/profile_writer.exe

pids=()
for id in 0 1; do
  "$PEXTOR_WINE" "$writer" write "$id" "$rounds" > "writer$id.log" 2>&1 &
  pids+=($!)
done
failed=0
for id in 0 1; do
  wait "${pids[$id]}" || failed=1
  tr -d '\r' < "writer$id.log"
done
[ "$failed" -eq 0 ] || fail "a writer failed"
seen=$(cat writer0.log writer1.log | tr -d '\r' | sed -n 's/.*value \([0-9]*\) times$/\1/p' |
  awk '{ s += $1 } END { print s + 0 }')
[ "$seen" -gt 0 ] || fail "neither writer ever read the other's value: they did not overlap"
"$PEXTOR_WINE" "$writer" final "$rounds" 2>&1 | tr -d '\r'
