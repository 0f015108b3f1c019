#!/usr/bin/env bash
# A stand-in for a client in the runner's own test: fake_client.sh STATUS WORD...
# Prints each WORD as a line ("_" for a blank), logs each WORD starting with "call:" as a
# call of the controller library ("call:NAME:MS" NAME at MS ms, "+" for a blank in NAME), and exits with STATUS.
# STATUS "FIRST/LATER" is FIRST in the first run of a case the runner retries, LATER otherwise.
status=$1
if [[ $status == */* ]]; then
  if [ "${PEXTOR_CASE_ATTEMPT:-1}" = 1 ]; then status=${status%/*}; else status=${status#*/}; fi
fi
shift
log=${PEXTOR_SIM_LOG:-}
log=${log#Z:}
log=${log//\\//}
for word in "$@"; do
  case $word in
    call:*)
      IFS=: read -r _ name ms <<<"$word"
      printf "%d %s\r\n" "$((ms * 1000))" "${name//+/ }" >>"$log" ;;
    *) printf '%s\n' "${word//_/ }" ;;
  esac
done
exit "$status"
