#!/bin/bash
# Screenshots of the settings dialog's six pages and of the About window under Wine, in
# Japanese, at each resolution given (the prefix's LogPixels, set back to 96 at the end).
# Needs the windows-x64 build (setting-pages.exe, about-preview.exe).
# Writes OUTDIR/page-N-dpiD.png (N = 0..5) and OUTDIR/about-dpiD.png.
# Usage: tools/screenshots/take_screenshots.sh OUTDIR [DPI...]   (default: 96 120 144 192)
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(realpath -m "${1:-build/screenshots}")
shift || true
dpis=("$@")
[ ${#dpis[@]} -gt 0 ] || dpis=(96 120 144 192)
bin=$PWD/build/windows-x64
for exe in setting-pages.exe about-preview.exe; do
  [ -f "$bin/$exe" ] || { echo "$bin/$exe missing: build the windows-x64 preset first" >&2; exit 1; }
done
mkdir -p "$out"
source scripts/wine-env.sh
export LANG=$WINE_LOCALE LC_ALL=$WINE_LOCALE  # Wine is also run as $WINELOADER below
export WINEPREFIX=${WINEPREFIX:-$PWD/build/wineprefix-screenshots}
XVFB_PID=
[ -n "${DISPLAY:-}" ] || start_xvfb
ensure_wine_prefix

log_pixels() {
  wineserver -k 2>/dev/null || true
  wine64 reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wineserver -w
}

# The dialog inside a virtual desktop, the whole desktop taken for each page.
settings_pages() {  # settings_pages DPI
  local dpi=$1 page deadline
  rm -f "$out"/page-*.ready "$out"/page-*.done
  WINEDEBUG=-all timeout 600 "$WINELOADER" explorer /desktop=shots,1024x768 \
    "$bin/setting-pages.exe" "$(winepath -w "$out" 2>/dev/null)" &
  local pid=$!
  for page in 0 1 2 3 4 5; do
    deadline=$((SECONDS + 60))
    until [ -e "$out/page-$page.ready" ]; do
      [ $SECONDS -lt $deadline ] || { echo "page $page never showed at $dpi DPI" >&2; return 1; }
      sleep 0.2
    done
    sleep 0.3  # the page's controls finish painting
    import -window root "$out/page-$page-dpi$dpi.png"
    echo "$out/page-$page-dpi$dpi.png"
    touch "$out/page-$page.done"
  done
  wait "$pid"
  rm -f "$out"/page-*.ready "$out"/page-*.done
}

# The About window as a window of its own, taken alone (its frame drawn by Wine), then closed.
about_window() {  # about_window DPI
  local dpi=$1 window=
  "$WINELOADER" "$bin/about-preview.exe" >/dev/null 2>&1 &
  local pid=$!
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^バージョン情報$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { echo "no About window at $dpi DPI" >&2; return 1; }
  sleep 1  # its labels finish painting
  import -window "$window" "$out/about-dpi$dpi.png"
  echo "$out/about-dpi$dpi.png: $(xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p')"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

trap 'log_pixels 96; [ -z "${XVFB_PID:-}" ] || kill "$XVFB_PID"' EXIT
for dpi in "${dpis[@]}"; do
  log_pixels "$dpi"
  settings_pages "$dpi"
  about_window "$dpi"
done
