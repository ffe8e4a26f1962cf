#!/usr/bin/env bash
# Runs every test: native unit tests (plain and under AddressSanitizer/UBSan), the same unit
# tests as a Windows program under Wine, a check of both Windows executables, and the
# end-to-end tests that drive Velmora.exe under Wine on a virtual display.
set -uo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
timings=()
# Wall time of one part of the run, listed again at the end.
timed() {  # timed NAME COMMAND...
  local name=$1 t0=$SECONDS rc
  shift
  "$@"
  rc=$?
  timings+=("$(printf '%5d s  %s' $((SECONDS - t0)) "$name")")
  return $rc
}
timed "install packages" bash scripts/install-deps.sh || exit 1
timed "build" bash scripts/build.sh || exit 1

results=()
failed_steps=0
tests_passed=0
tests_failed=0
logdir=$(mktemp -d)
XVFB_PID=
# Whatever way the script ends: Wine's server and the display go, and so do the logs.
cleanup() {
  if [ -n "${WINEPREFIX:-}" ]; then timeout 30 wineserver -k 2>/dev/null; fi
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null; fi
  rm -rf "$logdir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# Runs one step, keeps its output and adds the tests it ran to the totals (a step that is no
# test runner counts as one test).
step() {  # step NAME COMMAND...
  local name=$1; shift
  local log="$logdir/${#results[@]}.log" ok=1 p f t0=$SECONDS
  echo "== $name"
  "$@" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  timings+=("$(printf '%5d s  %s' $((SECONDS - t0)) "$name")")
  ((rc == 0)) || ok=0
  tr -d '\r' <"$log" >"$log.txt"  # Windows programs end their lines with CR LF
  if ((rc == 124)); then  # ended by its time-out: name the test that was running
    local hung
    hung=$(sed -nE 's/^\[ RUN      \] (.*)$/\1/p; s/^RUN (.*)$/\1/p' "$log.txt" | tail -n 1)
    echo "TIMEOUT in $name${hung:+: $hung did not finish}"
  fi
  p=$(sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?\.$/\1/p; s/^.*: ([0-9]+) passed, [0-9]+ failed$/\1/p;
               s/^[0-9]+% tests passed, [0-9]+ tests? failed out of ([0-9]+)$/\1/p' "$log.txt" | tail -n 1)
  f=$(sed -nE 's/^\[  FAILED  \] ([0-9]+) tests?, listed below:$/\1/p; s/^.*: [0-9]+ passed, ([0-9]+) failed$/\1/p;
               s/^[0-9]+% tests passed, ([0-9]+) tests? failed out of [0-9]+$/\1/p' "$log.txt" | tail -n 1)
  if [ -z "$p$f" ]; then p=$ok; f=$((1 - ok)); fi
  # A ctest total counts the failed tests too.
  if grep -qE '^[0-9]+% tests passed' "$log.txt"; then p=$((p - ${f:-0})); fi
  ((ok == 0 && ${f:-0} == 0)) && f=1  # a runner that crashed without its summary
  ((${f:-0} > 0)) && ok=0  # failed tests fail the step whatever the runner answered
  tests_passed=$((tests_passed + ${p:-0}))
  tests_failed=$((tests_failed + ${f:-0}))
  if ((ok)); then results+=("ok    $name"); else results+=("FAIL  $name"); failed_steps=$((failed_steps + 1)); fi
}

step "unit tests (native)" ctest --test-dir build/native --output-on-failure -j"$(nproc)" --timeout 120
step "unit tests (AddressSanitizer, UBSan)" timeout 900 build/native-asan/velmora-tests --gtest_brief=1
step "Windows executables" timeout 120 bash scripts/check-binaries.sh
step "layering: the build refuses each planted escape" timeout 1200 bash scripts/check-layering.sh

source scripts/wine-env.sh
export WINEPREFIX=$PWD/build/wineprefix-test
start_xvfb || exit 1
t0=$SECONDS
if ! boot=$(timeout 300 bash -c 'source scripts/wine-env.sh; ensure_wine_prefix_checked' 2>&1); then
  echo "wineboot failed: $boot"
  exit 1
fi
timings+=("$(printf '%5d s  %s' $((SECONDS - t0)) "Wine prefix")")
# A message box in a unit test would wait for a user for ever: the backend fails the run instead.
export VELMORA_NO_MODAL_BOXES=1
# Without --gtest_brief the log names each test as it starts, so a time-out can name the one that
# hung.
# Tests that show windows (menus, the pop-up meter, dialogs) run inside a virtual desktop, as the
# program does: outside one, Wine stalls on every window shown or hidden.
windowed=InteractiveHandlesWin32Test.*:MenuAndSpinWin32Test.*:DialogWin32Test.*:SettingFormWin32Test.*:AboutFormWin32Test.*:LightLabelWin32Test.*
step "unit tests (Windows x64, Wine)" timeout 900 "$WINELOADER" build/windows-x64/velmora-tests.exe \
  --gtest_filter="-TrayHandlesWin32Test.*:$windowed"
step "tray handle budget (Windows x64, Wine)" timeout 900 "$WINELOADER" build/windows-x64/velmora-tests.exe \
  --gtest_filter=TrayHandlesWin32Test.*
# Wine's explorer answers 0 whatever the program in its desktop answered, so the tests' own
# report says how they went; none written means they never finished.
in_wine_desktop() {  # in_wine_desktop SECONDS TESTS-EXE ARGS...
  local seconds=$1 exe=$2 report="$logdir/desktop-report.xml"
  shift 2
  rm -f "$report"
  timeout "$seconds" "$WINELOADER" explorer /desktop=velmora-windows,1024x768 "$exe" \
    --gtest_output="xml:$(winepath -w "$report" 2>/dev/null)" "$@" || return
  grep -qE '<testsuites [^>]*failures="0"[^>]*errors="0"' "$report" 2>/dev/null ||
    { echo "the tests in the Wine desktop did not all pass"; return 1; }
}
step "windows, dialogs and their handle budgets (Windows x64, Wine desktop)" \
  in_wine_desktop 1200 build/windows-x64/velmora-tests.exe --gtest_filter="$windowed"
unset VELMORA_NO_MODAL_BOXES
# The random-use test plays some three minutes of its own.
step "end-to-end (Wine)" timeout 1500 python3 tests/e2e/run_e2e.py

echo
printf '%s\n' "${timings[@]}"
printf '%5d s  the whole run\n' $((SECONDS - started))
echo
printf '%s\n' "${results[@]}"
echo "$tests_passed passed, $tests_failed failed"
exit $((failed_steps > 0))
