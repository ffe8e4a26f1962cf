#!/bin/bash
# Screenshots of the About window under Wine, in Japanese, at each resolution given (the prefix's
# LogPixels, set back to 96 at the end): the Windows unit tests' preview shows the window, which
# is taken alone (its frame drawn by Wine) and then closed.
# Usage: tests/e2e/about_screenshots.sh OUTDIR [DPI...]   (default: 96 120 144 192)
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(realpath -m "${1:-build/about-shots}")
shift || true
dpis=("$@")
[ ${#dpis[@]} -gt 0 ] || dpis=(96 120 144 192)
mkdir -p "$out"
source scripts/wine-env.sh
export WINEPREFIX=${WINEPREFIX:-$PWD/build/wineprefix-about}
[ -n "${DISPLAY:-}" ] || { start_xvfb; trap 'kill $XVFB_PID' EXIT; }
ensure_wine_prefix
log_pixels() {
  wineserver -k 2>/dev/null || true
  wine64 reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wineserver -w
}
trap 'log_pixels 96' EXIT
for dpi in "${dpis[@]}"; do
  log_pixels "$dpi"
  "$WINELOADER" build/windows-x64/velmora-tests.exe --gtest_also_run_disabled_tests \
    --gtest_filter=AboutFormWin32Test.DISABLED_ShowsUntilClosed >/dev/null 2>&1 &
  test_pid=$!
  window=
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^バージョン情報$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { echo "no About window at $dpi DPI" >&2; exit 1; }
  sleep 1  # its labels finish painting
  import -window "$window" "$out/about-dpi$dpi.png"
  echo "$out/about-dpi$dpi.png: $(xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p')"
  kill "$test_pid" 2>/dev/null || true
  wait "$test_pid" 2>/dev/null || true
done
