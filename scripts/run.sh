#!/usr/bin/env bash
# Builds Velmora.exe (64-bit) and runs it under Wine (a Japanese Windows, or an English one with
# VELMORA_LANG=en) in a virtual desktop with a notification area: on the user's display when there is one, else on a virtual display (Xvfb), of which a
# screenshot is written to build/screenshot.png every few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset windows-x64 >/dev/null
cmake --build --preset windows-x64 -j"$(nproc)" --target Velmora
source scripts/wine-env.sh
# VELMORA_LANG=en: an English Windows (a prefix of its own), where the program speaks English.
if [ "${VELMORA_LANG:-ja}" = en ]; then
  WINE_LOCALE=en_US.UTF-8
  export WINEPREFIX=${WINEPREFIX:-$PWD/build/wineprefix-en-run}
fi
export WINEPREFIX=${WINEPREFIX:-$PWD/build/wineprefix}
own_display=0
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  start_xvfb
  own_display=1
fi
ensure_wine_prefix
echo "Velmora runs in the Wine desktop 'Velmora' on $DISPLAY: its icon is at the bottom right, in the"
echo "notification area; hover over it for the figures. Close the desktop window (or press Ctrl+C here) to end it."
wine64 explorer /desktop=Velmora,1024x768 "$PWD/build/windows-x64/Velmora.exe" "$@" &
pid=$!
trap 'wineserver -k 2>/dev/null; ((own_display)) && kill $XVFB_PID 2>/dev/null' EXIT
if ((own_display)); then
  echo "No display here: screenshots go to build/screenshot.png. Ctrl+C ends the program."
  while kill -0 $pid 2>/dev/null; do
    sleep 3
    import -window root build/screenshot.png 2>/dev/null || true
  done
else
  wait $pid
fi
