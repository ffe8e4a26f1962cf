#!/usr/bin/env bash
# Runs every test: native unit tests (plain and under AddressSanitizer/UBSan), the same unit
# tests as a Windows program under Wine, a check of both Windows executables, a check that the
# build refuses a subsystem that reaches past the framework, and the end-to-end tests that drive
# Velmora.exe under Wine on a virtual display.
#
# What can run side by side does: the Wine prefixes are made while the Windows x64 build runs;
# the Wine tests run in two lanes, each with a display and a Wine prefix of its own, as soon as
# that build and the prefixes are there (much of a Wine test is waiting for a window to show);
# the other presets' build, the native and sanitizer runs and the layering check run beside them
# at a lower priority, on the processor time the lanes leave. Each step's output is shown whole
# when it ends.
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

results=()
failed_steps=0
tests_passed=0
tests_failed=0
logdir=$(mktemp -d)
xvfb_pids=()
prefixes=()
# Whatever way the script ends: Wine's servers and the displays go, and so do the logs.
cleanup() {
  local prefix pid
  for prefix in "${prefixes[@]}"; do WINEPREFIX=$prefix timeout 30 wineserver -k 2>/dev/null; done
  for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$logdir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Counts a step that has ended: its status, its wall time, and the tests it ran (a step that is
# no test runner counts as one test, a build as none).
account() {  # account NAME LOG STATUS SECONDS [build]
  local name=$1 log=$2 rc=$3 seconds=$4 kind=${5:-} ok=1 p f
  timings+=("$(printf '%5d s  %s' "$seconds" "$name")")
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
  # A runner whose filter selected nothing tested nothing: that is no pass (one empty share of
  # a sharded run is none of this: the run's total counts).
  if ((${p:-0} == 0 && ${f:-0} == 0)) &&
    grep -qE '^(\[==========\] 0 tests from 0 test suites ran|No tests were found)' "$log.txt"; then
    echo "$name: no test matches its filter"
    ok=0 p=0 f=1
  fi
  if [ -z "$p$f" ]; then p=$ok; f=$((1 - ok)); fi
  if [ "$kind" = build ]; then p=0 f=0; fi
  # A ctest total counts the failed tests too.
  if grep -qE '^[0-9]+% tests passed' "$log.txt"; then p=$((p - ${f:-0})); fi
  ((ok == 0 && ${f:-0} == 0)) && [ "$kind" != build ] && f=1  # a runner that crashed without its summary
  ((${f:-0} > 0)) && ok=0  # failed tests fail the step whatever the runner answered
  tests_passed=$((tests_passed + ${p:-0}))
  tests_failed=$((tests_failed + ${f:-0}))
  if ((ok)); then results+=("ok    $name"); else results+=("FAIL  $name"); failed_steps=$((failed_steps + 1)); fi
}

# Runs a command with its output into LOG; its status and wall time go to LOG.status.
run_into() {  # run_into LOG COMMAND...
  local log=$1 t0=$SECONDS rc
  shift
  "$@" >"$log" 2>&1
  rc=$?
  echo "$rc $((SECONDS - t0))" >"$log.status"
}

# Steps run in the background: `queue NAME LOG` names the steps in the order they are to be
# shown, `collect PID...` waits for the background jobs and then shows and counts each step.
queued=()
queue() { queued+=("$1|$2|${3:-}"); }  # queue NAME LOG [build]
collect() {  # collect PID...
  local pid entry name log kind rc seconds
  for pid in "$@"; do wait "$pid"; done
  for entry in "${queued[@]}"; do
    IFS='|' read -r name log kind <<<"$entry"
    echo "== $name"
    [ -f "$log" ] || echo "not run: a step it needs failed" >"$log"
    cat "$log"
    if [ -f "$log.status" ]; then read -r rc seconds <"$log.status"; else rc=1 seconds=0; fi
    account "$name" "$log" "$rc" "$seconds" "$kind"
  done
  queued=()
}

# The Wine prefixes (made once), while the build runs: making one is mostly waiting. Two in
# Japanese, one for each lane, and one in English for the tests of the English texts.
# The builds keep the caller's locale: the compiler cache keys its entries on it, and in the Wine
# steps' locale (set just below) they would miss every entry made by a build outside this script.
caller_locale=$(export -p | grep -E '^declare -x (LANG|LC_ALL)=' || true)
in_caller_locale() { (unset LANG LC_ALL; eval "$caller_locale"; "$@"); }
source scripts/wine-env.sh
export LANG=$WINE_LOCALE LC_ALL=$WINE_LOCALE  # the Wine steps below; the builds keep the caller's
prefixes=("$PWD/build/wineprefix-test" "$PWD/build/wineprefix-test2" "$PWD/build/wineprefix-en")
export E2E_ENGLISH_PREFIX=${prefixes[2]}
boot_prefix() {  # boot_prefix PREFIX [LOCALE]
  WINEPREFIX=$1 WINE_LOCALE=${2:-$WINE_LOCALE} timeout 300 bash -c \
    'source scripts/wine-env.sh; ensure_wine_prefix_checked'
}
boot_prefixes() {
  local first english rc
  boot_prefix "${prefixes[0]}" &
  first=$!
  boot_prefix "${prefixes[2]}" en_US.UTF-8 &
  english=$!
  boot_prefix "${prefixes[1]}"
  rc=$?
  wait "$first" || rc=1
  wait "$english" || rc=1
  return $rc
}
queue "Wine prefixes" "$logdir/prefixes.log"
run_into "$logdir/prefixes.log" boot_prefixes &
boot=$!

# The Windows x64 program and its tests first, on every core: the Wine lanes below need them.
# Every target of every preset is built, so that none stops compiling unseen (the tools, the
# 32-bit test program, the benchmarks): with the compiler cache warm, what the test run does not
# use costs only its links.
export VELMORA_BUILD_ALL=1
timed "build (Windows x64)" in_caller_locale bash scripts/build.sh windows-x64 || exit 1

# Beside the Wine lanes, at a lower priority (the lanes use the processors now and then, these all
# the time): the other presets' build, then the native unit tests, the check of both Windows
# executables and the sanitizer run in two shares; and the layering check, which configures a
# scratch copy of its own. A step after a failed build fails for want of its result.
queue "guides: every quote is the program's text" "$logdir/quotes.log"
queue "build (Linux, Linux with sanitizers, Windows x86, benchmarks)" "$logdir/build-rest.log" build
queue "unit tests (native)" "$logdir/native.log"
queue "Windows executables" "$logdir/binaries.log"
queue "Windows versions: the exes' imports, the table and the claims" "$logdir/imports.log"
queue "winget and Scoop manifests" "$logdir/packages.log"
queue "unit tests (AddressSanitizer, UBSan)" "$logdir/asan.log"
(
  run_into "$logdir/quotes.log" timeout 60 python3 scripts/check_guide_quotes.py
  run_into "$logdir/build-rest.log" in_caller_locale nice -n 10 bash scripts/build.sh native native-asan windows-x86 bench
  read -r rc _ <"$logdir/build-rest.log.status"
  ((rc == 0)) || exit 1
  run_into "$logdir/native.log" nice -n 10 ctest --test-dir build/native --output-on-failure -j"$(nproc)" --timeout 120
  run_into "$logdir/binaries.log" timeout 120 bash scripts/check-binaries.sh
  run_into "$logdir/imports.log" timeout 60 python3 scripts/check_imports.py
  run_into "$logdir/packages.log" timeout 120 bash scripts/check-packages.sh
  run_into "$logdir/asan.log" nice -n 10 timeout 900 bash scripts/gtest-shards.sh 2 build/native-asan/velmora-tests --gtest_brief=1
) &
linux=$!
queue "layering: the build refuses each planted escape" "$logdir/layering.log"
run_into "$logdir/layering.log" nice -n 10 timeout 1200 bash scripts/check-layering.sh &
layering=$!
wait "$boot"

displays=()
for _ in 1 2; do
  start_xvfb || exit 1
  xvfb_pids+=("$XVFB_PID")
  displays+=("$DISPLAY")
done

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
  grep -qE '<testsuites tests="[1-9]' "$report" || { echo "no test matches the filter $*"; return 1; }
}
# Tests that show windows (menus, the pop-up meter, dialogs) run inside a virtual desktop, as the
# program does: outside one, Wine stalls on every window shown or hidden.
windowed=InteractiveHandlesWin32Test.*:MenuAndSpinWin32Test.*:DialogWin32Test.*:SettingFormWin32Test.*:AboutFormWin32Test.*:LightLabelWin32Test.*

# Lane 1: the Windows unit tests, those that show windows and the random use of the program.
queue "unit tests (Windows x64, Wine)" "$logdir/wine-unit.log"
queue "windows, dialogs and their handle budgets (Windows x64, Wine desktop)" "$logdir/wine-windowed.log"
queue "end-to-end random use (Wine)" "$logdir/random-use.log"
(
  export WINEPREFIX=${prefixes[0]} DISPLAY=${displays[0]}
  # A message box in a unit test would wait for a user for ever: the backend fails the run instead.
  export VELMORA_NO_MODAL_BOXES=1
  # Without --gtest_brief the log names each test as it starts, so a time-out can name the one
  # that hung.
  run_into "$logdir/wine-unit.log" timeout 900 "$WINELOADER" build/windows-x64/velmora-tests.exe \
    --gtest_filter="-TrayHandlesWin32Test.*:$windowed"
  run_into "$logdir/wine-windowed.log" \
    in_wine_desktop 1200 build/windows-x64/velmora-tests.exe --gtest_filter="$windowed"
  unset VELMORA_NO_MODAL_BOXES
  # Some two minutes of random use with a fixed seed.
  run_into "$logdir/random-use.log" timeout 900 python3 tests/e2e/random_use_e2e.py
) &
lane1=$!
# Lane 2: the tray's handle budget, then the end-to-end tests (the English ones in a prefix of
# their own).
queue "tray handle budget (Windows x64, Wine)" "$logdir/wine-tray.log"
queue "end-to-end (Wine)" "$logdir/e2e.log"
(
  export WINEPREFIX=${prefixes[1]} DISPLAY=${displays[1]}
  # The unit tests keep their settings file beside their exe: this lane runs a copy of its own.
  mkdir -p build/windows-x64/lane2
  cp build/windows-x64/velmora-tests.exe build/windows-x64/lane2/
  export VELMORA_TESTS_EXE=$PWD/build/windows-x64/lane2/velmora-tests.exe
  export VELMORA_NO_MODAL_BOXES=1
  run_into "$logdir/wine-tray.log" timeout 900 "$WINELOADER" "$VELMORA_TESTS_EXE" \
    --gtest_filter=TrayHandlesWin32Test.*
  unset VELMORA_NO_MODAL_BOXES
  run_into "$logdir/e2e.log" timeout 1500 python3 tests/e2e/run_e2e.py
) &
lane2=$!
collect "$linux" "$layering" "$lane1" "$lane2"

echo
printf '%s\n' "${timings[@]}"
printf '%5d s  the whole run\n' $((SECONDS - started))
echo
printf '%s\n' "${results[@]}"
echo "$tests_passed passed, $tests_failed failed"
exit $((failed_steps > 0))
