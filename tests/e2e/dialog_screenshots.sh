#!/bin/bash
# Screenshots of the six pages of the settings dialog under Wine, in a virtual desktop, in
# Japanese: the Windows unit test shows each page in turn (page-N.ready) and waits until the
# screenshot is taken (page-N.done). Usage: tests/e2e/dialog_screenshots.sh OUTDIR [DPI]
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(realpath -m "${1:-build/dialog-shots}")
dpi=${2:-96}
mkdir -p "$out"
rm -f "$out"/page-*.ready "$out"/page-*.done
source scripts/wine-env.sh
export WINEPREFIX=${WINEPREFIX:-$PWD/build/wineprefix-dialog}
[ -n "${DISPLAY:-}" ] || { start_xvfb; trap 'kill $XVFB_PID' EXIT; }
ensure_wine_prefix
wine64 reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
wineserver -w
VELMORA_SCREENSHOT_DIR=$(winepath -w "$out" 2>/dev/null) \
  WINEDEBUG=-all timeout 120 "$WINELOADER" explorer /desktop=shots,1024x768 \
  build/windows-x64/velmora-tests.exe --gtest_filter='SettingFormWin32Test.ShowsEachPage*' &
test_pid=$!
for page in 0 1 2 3 4 5; do
  deadline=$((SECONDS + 60))
  until [ -e "$out/page-$page.ready" ]; do
    [ $SECONDS -lt $deadline ] || { echo "page $page never showed" >&2; exit 1; }
    sleep 0.2
  done
  sleep 0.3  # the page's controls finish painting
  import -window root "$out/page-$page-dpi$dpi.png"
  touch "$out/page-$page.done"
done
wait $test_pid
