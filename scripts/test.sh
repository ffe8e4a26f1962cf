#!/usr/bin/env bash
# Runs every test: native unit tests (plain and under AddressSanitizer/UBSan), the same unit
# tests as a Windows program under Wine, a check of both Windows executables, and the
# end-to-end tests that drive Velmora.exe under Wine on a virtual display.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh || exit 1
bash scripts/build.sh || exit 1

results=()
failed_steps=0
tests_passed=0
tests_failed=0
logdir=$(mktemp -d)
# Runs one step, keeps its output and adds the tests it ran to the totals (a step that is no
# test runner counts as one test).
step() {  # step NAME COMMAND...
  local name=$1; shift
  local log="$logdir/${#results[@]}.log" ok=1 p f
  echo "== $name"
  "$@" 2>&1 | tee "$log"
  ((PIPESTATUS[0] == 0)) || ok=0
  tr -d '\r' <"$log" >"$log.txt"  # Windows programs end their lines with CR LF
  p=$(sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?\.$/\1/p; s/^.*: ([0-9]+) passed, [0-9]+ failed$/\1/p;
               s/^[0-9]+% tests passed, [0-9]+ tests? failed out of ([0-9]+)$/\1/p' "$log.txt" | tail -n 1)
  f=$(sed -nE 's/^\[  FAILED  \] ([0-9]+) tests?, listed below:$/\1/p; s/^.*: [0-9]+ passed, ([0-9]+) failed$/\1/p;
               s/^[0-9]+% tests passed, ([0-9]+) tests? failed out of [0-9]+$/\1/p' "$log.txt" | tail -n 1)
  if [ -z "$p$f" ]; then p=$ok; f=$((1 - ok)); fi
  # A ctest total counts the failed tests too.
  if grep -qE '^[0-9]+% tests passed' "$log.txt"; then p=$((p - ${f:-0})); fi
  ((ok == 0 && ${f:-0} == 0)) && f=1  # a runner that crashed without its summary
  tests_passed=$((tests_passed + ${p:-0}))
  tests_failed=$((tests_failed + ${f:-0}))
  if ((ok)); then results+=("ok    $name"); else results+=("FAIL  $name"); failed_steps=$((failed_steps + 1)); fi
}

step "unit tests (native)" ctest --test-dir build/native --output-on-failure -j"$(nproc)" --timeout 120
step "unit tests (AddressSanitizer, UBSan)" build/native-asan/velmora-tests --gtest_brief=1
step "Windows executables" bash scripts/check-binaries.sh

source scripts/wine-env.sh
export WINEPREFIX=$PWD/build/wineprefix-test
start_xvfb || exit 1
trap 'wineserver -k 2>/dev/null; kill $XVFB_PID 2>/dev/null' EXIT
ensure_wine_prefix
step "unit tests (Windows x64, Wine)" wine64 build/windows-x64/velmora-tests.exe --gtest_brief=1 \
  --gtest_filter=-TrayHandlesWin32Test.*:InteractiveHandlesWin32Test.*
step "tray handle budget (Windows x64, Wine)" wine64 build/windows-x64/velmora-tests.exe \
  --gtest_brief=1 --gtest_filter=TrayHandlesWin32Test.*
step "menu and pop-up handle budget (Windows x64, Wine desktop)" wine64 explorer \
  /desktop=velmora-handles,1024x768 build/windows-x64/velmora-tests.exe --gtest_brief=1 \
  --gtest_filter=InteractiveHandlesWin32Test.*
step "end-to-end (Wine)" python3 tests/e2e/run_e2e.py

echo
printf '%s\n' "${results[@]}"
rm -rf "$logdir"
echo "$tests_passed passed, $tests_failed failed"
exit $((failed_steps > 0))
