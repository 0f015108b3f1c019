#!/usr/bin/env bash
# The case runner's own test: every case of runner.cases is run by tests/support/wine_case.sh
# with fake_client.sh as the client, and must end as the table says; a failing case must name
# the failed check. Reports like the Wine-run test programs. From the test: PEXTOR_PREFIX,
# PEXTOR_BITS, a scratch PEXTOR_STAGE.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$PEXTOR_STAGE"
executed=0 failures=0
# expect CASE STATUS [MESSAGE]: the case exits with STATUS and prints MESSAGE in a failure line.
expect() {
  local name=$1 want=$2 text=${3:-} out status=0
  out=$(bash "$here/../wine_case.sh" "$here/runner.cases" "$name" 2>&1) || status=$?
  executed=$((executed + 1))
  if [ "$status" -ne "$want" ]; then
    failures=$((failures + 1))
    echo "${BASH_SOURCE[0]}:${BASH_LINENO[0]}: Test failed: $name exited with $status, expected $want"
    printf '%s\n' "$out" | sed 's/^/  /'
  elif [ -n "$text" ] && ! printf '%s\n' "$out" | grep -F ': Test failed: ' | grep -Fq -- "$text"; then
    failures=$((failures + 1))
    echo "${BASH_SOURCE[0]}:${BASH_LINENO[0]}: Test failed: $name did not report '$text'"
    printf '%s\n' "$out" | sed 's/^/  /'
  fi
}
expect passes 0
expect wrong_line 1 "output line 1 is 'one line', expected 'another line'"
expect missing_line 1 "output line 2 missing, expected 'two lines'"
expect extra_line 1 "2 output lines, expected 1"
expect blank_that_counts 1 "output line 1 is 'trailing', expected 'trailing @END@'"
expect no_such_text 1 "no output line contains 'two'"
expect too_early 1 "call 2 came 50 ms after the previous one, expected >= 100"
expect extra_call 1 "2 calls, expected 1: unexpected 'PEXTOR_Close'"
expect no_calls_expected 1 "1 calls, expected 0: unexpected 'PEXTOR_Open'"
expect wrong_exit 1 "the run exited with 3, expected 0"
expect failure_expected 0
expect failure_missing 1 "the run exited with 0, expected a failure"
expect skipped 77
expect no_such_case 1 "no case no_such_case in this file"

# A retry that was needed is logged, with the reason and the first run's failed check.
export PEXTOR_RETRY_LOG=$PWD/retries.log PEXTOR_CASE_AREA=runner
rm -f "$PEXTOR_RETRY_LOG"
expect flaky_passes_on_its_retry 0
expect flaky_fails_twice 1 "the run exited with 1, expected 0"
expect unmarked_fails_once 1 "the run exited with 1, expected 0"
# logged CASE TEXT: the retry log has a line for CASE containing TEXT.
logged() {
  executed=$((executed + 1))
  grep -F "runner.$1 (win$PEXTOR_BITS): " "$PEXTOR_RETRY_LOG" 2>/dev/null | grep -Fq -- "$2" && return
  failures=$((failures + 1))
  echo "${BASH_SOURCE[0]}:${BASH_LINENO[0]}: Test failed: no retry of $1 logged with '$2'"
  sed 's/^/  /' "$PEXTOR_RETRY_LOG" 2>/dev/null
}
logged flaky_passes_on_its_retry "the fake fails its first run; first run: "
logged flaky_passes_on_its_retry "Test failed: the run exited with 1, expected 0"
logged flaky_fails_twice "the fake fails both runs"
executed=$((executed + 1))
if [ "$(wc -l <"$PEXTOR_RETRY_LOG" 2>/dev/null)" != 2 ]; then
  failures=$((failures + 1))
  echo "${BASH_SOURCE[0]}:${LINENO}: Test failed: expected 2 retries logged (none for an unmarked case)"
  sed 's/^/  /' "$PEXTOR_RETRY_LOG" 2>/dev/null
fi
echo "runner_test: $executed tests executed, $failures failures"
[ "$failures" -eq 0 ]
