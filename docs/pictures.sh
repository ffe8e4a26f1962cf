#!/bin/bash
# Takes the user guide's pictures from the real 64-bit Velmora.exe (build/windows-x64) under
# Wine, in Japanese, in a virtual desktop at 96 DPI, with a fixed settings file and fixed figures
# (docs/pictures/fixed_figures.c), so that the same program gives the same pictures every run.
# Usage: docs/pictures.sh OUTDIR
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/guide-pictures}")
rm -rf "$out"
mkdir -p "$out"
source scripts/wine-env.sh
export WINEPREFIX=$PWD/build/wineprefix-pictures
scratch=$out/scratch
mkdir -p "$scratch"
gcc -shared -fPIC -O2 -Wall -o "$scratch/fixed_figures.so" docs/pictures/fixed_figures.c -ldl
export VELMORA_MEMINFO=$scratch/meminfo
unset DISPLAY
start_xvfb
cleanup() { timeout 30 wineserver -k 2>/dev/null || true; kill "$XVFB_PID" 2>/dev/null || true; }
trap cleanup EXIT
ensure_wine_prefix
# Wine draws the caption buttons of dialogs with its Marlett font, which Debian ships apart
# (fonts-wine); without it they show as letters. Only this prefix gets it, from the package.
fonts=$WINEPREFIX/drive_c/windows/Fonts
if [ ! -f "$fonts/marlett.ttf" ]; then
  (cd "$scratch" && apt-get download fonts-wine >/dev/null 2>&1 && dpkg-deb -x fonts-wine_*.deb fonts-wine)
  cp "$scratch/fonts-wine/usr/share/wine/fonts/marlett.ttf" "$fonts/"
fi
wine64 reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
wineserver -k 2>/dev/null || true
wineserver -w
LD_PRELOAD=$scratch/fixed_figures.so python3 docs/pictures/take_pictures.py "$out"
rm -rf "$scratch"
