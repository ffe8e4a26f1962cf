#!/usr/bin/env bash
# Runs one test program in N processes side by side, each with its share of the tests (the
# test framework's own sharding), and prints each share's output in turn, then
#   NAME: P passed, F failed
# over all of them. Fails when any share fails, or when the shares together ran no test.
#   bash scripts/gtest-shards.sh N TEST-PROGRAM [ARGS...]
set -uo pipefail
shards=$1 program=$2
shift 2
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
pids=()
for ((i = 0; i < shards; ++i)); do
  GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i "$program" "$@" >"$logs/$i.log" 2>&1 &
  pids+=($!)
done
passed=0 failed=0 status=0
for ((i = 0; i < shards; ++i)); do
  wait "${pids[$i]}" || status=1
  echo "-- share $((i + 1)) of $shards"
  cat "$logs/$i.log"
  p=$(sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?\.\r?$/\1/p' "$logs/$i.log" | tail -n 1)
  f=$(sed -nE 's/^\[  FAILED  \] ([0-9]+) tests?, listed below:\r?$/\1/p' "$logs/$i.log" | tail -n 1)
  # A share that ended without its summary (a crash) counts as one failure.
  if [ -z "$p$f" ]; then f=1; status=1; fi
  passed=$((passed + ${p:-0})) failed=$((failed + ${f:-0}))
done
echo "$(basename "$program"): $passed passed, $failed failed"
# A filter that selects nothing leaves every share empty: nothing was tested.
if ((passed + failed == 0)); then
  echo "$(basename "$program"): no test matches the filter" >&2
  exit 1
fi
exit $((status || failed > 0))
