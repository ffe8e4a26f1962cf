#!/usr/bin/env bash
# Runs every test: native unit tests (plain and under AddressSanitizer/UBSan), the same unit
# tests as a Windows program under Wine, a check of both Windows executables, and the
# end-to-end tests that drive Velmora.exe under Wine on a virtual display.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh || exit 1
bash scripts/build.sh || exit 1

results=()
failed=0
step() {  # step NAME COMMAND...
  local name=$1; shift
  echo "== $name"
  if "$@"; then results+=("ok    $name"); else results+=("FAIL  $name"); failed=$((failed + 1)); fi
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
  --gtest_filter=-TrayHandlesWin32Test.*
step "tray handle budget (Windows x64, Wine)" wine64 build/windows-x64/velmora-tests.exe \
  --gtest_brief=1 --gtest_filter=TrayHandlesWin32Test.*
step "end-to-end (Wine)" python3 tests/e2e/run_e2e.py

echo
printf '%s\n' "${results[@]}"
passed=$((${#results[@]} - failed))
echo "$passed passed, $failed failed"
exit $((failed > 0))
