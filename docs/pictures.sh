#!/bin/bash
# Takes the user guide's pictures from the real 64-bit Velmora.exe (build/windows-x64) under
# Wine, in a virtual desktop at 96 DPI, with a fixed settings file, fixed figures and, for the
# meter's history graph, a clock the script moves on (docs/pictures/fixed_figures.c), so that
# the same program gives the same pictures every run.
# In Japanese (ja, the default) or in English (en): each language has a Wine prefix of its own,
# made and run under that language's locale, and the program is told the language in its
# settings file. The English pictures have "-en" in their names (menu-en.png).
# Usage: docs/pictures.sh OUTDIR [ja|en]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/guide-pictures}")
language=${2:-ja}
source scripts/wine-env.sh
case $language in
  ja) export WINEPREFIX=$PWD/build/wineprefix-pictures WINE_LOCALE=ja_JP.UTF-8 ;;
  en) export WINEPREFIX=$PWD/build/wineprefix-pictures-en WINE_LOCALE=en_US.UTF-8 ;;
  *) echo "pictures: no language $language (ja or en)" >&2; exit 2 ;;
esac
export LANG=$WINE_LOCALE LC_ALL=$WINE_LOCALE
if ! locale -a 2>/dev/null | grep -qix "${LANG%%.*}\.utf-\?8"; then
  echo "pictures: the locale $LANG is missing (scripts/install-deps.sh makes it)" >&2
  exit 1
fi
rm -rf "$out"
mkdir -p "$out"
scratch=$out/scratch
mkdir -p "$scratch"
gcc -shared -fPIC -O2 -Wall -o "$scratch/fixed_figures.so" docs/pictures/fixed_figures.c -ldl
export VELMORA_MEMINFO=$scratch/meminfo
# The clock the picture script holds Wine's clocks at (0: they run).
export VELMORA_CLOCK=$scratch/clock
head -c 8 /dev/zero >"$VELMORA_CLOCK"
unset DISPLAY
start_xvfb
cleanup() { timeout 30 wineserver -k 2>/dev/null || true; kill "$XVFB_PID" 2>/dev/null || true; }
trap cleanup EXIT
# With the fonts Windows has (scripts/wine-env.sh), Marlett among them: Wine draws the caption
# buttons of dialogs with it.
ensure_wine_prefix
wine64 reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
wineserver -k 2>/dev/null || true
wineserver -w
LD_PRELOAD=$scratch/fixed_figures.so python3 docs/pictures/take_pictures.py "$out" "$language"
# The history graph's picture in a Wine session of its own, whose clock the script slows down.
wineserver -k 2>/dev/null || true
wineserver -w
LD_PRELOAD=$scratch/fixed_figures.so python3 docs/pictures/take_pictures.py "$out" "$language" graph
rm -rf "$scratch"
