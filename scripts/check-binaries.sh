#!/usr/bin/env bash
# Checks that both Velmora.exe builds are what we ship: the right PE format, statically linked
# (only system DLLs imported), carrying the icon, version and manifest resources (the manifest
# declaring per-monitor DPI awareness, the execution level and the Windows versions, read back
# out of the exe by scripts/check_manifest.py), stripped with their symbols in Velmora.exe.debug beside
# them, and small. Prints both sizes.
#
# Size budgets: the 64-bit exe 476 KiB (487424 bytes), the 32-bit one 534 KiB (546816 bytes). The
# 64-bit exe was 239 KB before the settings dialog,
# the About window, the tray menu and the pop-up meter, 355 KB with them, 395 KB with one copy
# per session, the settings folder fallback and start with Windows, and 427 KB with the meter's
# history graph, hand-overs checked for their answer and their user, dialogs that follow a
# monitor's scale, the keyboard on the tray icon and high contrast, and 451 KB with an English table
# of every text and a settings dialog laid out for it, and 483 KB with the record of what each run
# did to the other programs (their working sets read around every run) and its window, and 497 KB
# with the tray figure's own glyphs for every picture size, the taskbar's colours and hotkeys that
# leave the foreground to the user, and 503 KB with the start-up entry that follows a moved copy,
# the exe's path with links followed and a newer version taking the running copy's place, and
# 514 KB with the settings file written in place under a lock, the taskbar's look read on every
# Windows and boxes owned by the window in front; linked by LLVM's linker it is 484 KB (the 32-bit
# one 544 KB, 596 KB with GNU ld). Small native tray utilities ship in about 300 KB. A change that
# passes a budget has most likely pulled the C++ library's stream, locale, filesystem or printf
# machinery or its verbose terminate handler back in, or linked with GNU ld (see
# cmake/small_exe.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."
# objdump's words are read below: not in the language the Wine steps set.
export LC_ALL=C LANG=C
X64_BUDGET_BYTES=487424
X86_BUDGET_BYTES=546816
status=0
# The version lives in framework/version.h alone; the resources must carry that one.
version_macro() { sed -nE "s/^#define $1 \"?([^\"]*)\"?$/\1/p" framework/version.h; }
version_text=$(version_macro VELMORA_VERSION_TEXT)
manifest_version="$(version_macro VELMORA_VERSION_MAJOR).$(version_macro VELMORA_VERSION_MINOR).0.0"
if [ -z "$version_text" ] || [ "$manifest_version" = "..0.0" ]; then
  echo "FAIL framework/version.h does not give the version"; exit 1
fi
check() {
  local exe=$1 format=$2 objdump=$3
  local header imports
  header=$($objdump -f "$exe")
  if ! grep -q "file format $format" <<<"$header"; then
    echo "FAIL $exe is not $format"; status=1; return
  fi
  imports=$($objdump -p "$exe" | awk '/DLL Name:/ {print tolower($3)}' | sort -u | tr '\n' ' ')
  for dll in $imports; do
    case "$dll" in
      kernel32.dll|user32.dll|gdi32.dll|shell32.dll|advapi32.dll|comctl32.dll|comdlg32.dll|msvcrt.dll|\
      uxtheme.dll|dwmapi.dll) ;;  # the last two: the visual style and composition, Vista on
      *) echo "FAIL $exe imports $dll (not linked statically)"; status=1 ;;
    esac
  done
  if ! $objdump -h "$exe" | grep -q '\.rsrc'; then echo "FAIL $exe has no resources"; status=1; return; fi
  # Read whole before matching: grep -q would end the pipe early under pipefail.
  local wide narrow
  wide=$(strings -el "$exe")
  narrow=$(strings "$exe")
  if ! grep -qx 'Velmora' <<<"$wide" || ! grep -qxF "$version_text" <<<"$wide"; then
    echo "FAIL $exe lacks the version resource of $version_text"; status=1; return
  fi
  if ! grep -q 'Microsoft.Windows.Common-Controls' <<<"$narrow"; then
    echo "FAIL $exe lacks the manifest"; status=1; return
  fi
  if ! grep -qF "name=\"Velmora\" version=\"$manifest_version\"" <<<"$narrow"; then
    echo "FAIL $exe: the manifest's version is not $manifest_version"; status=1; return
  fi
  # Without it Windows stretches the tray picture and the windows on high-DPI screens.
  if ! grep -q '<dpiAware[^>]*>true/pm</dpiAware>' <<<"$narrow" ||
     ! grep -q '<dpiAwareness[^>]*>PerMonitorV2, *PerMonitor</dpiAwareness>' <<<"$narrow"; then
    echo "FAIL $exe does not declare per-monitor DPI awareness"; status=1; return
  fi
  if ! python3 scripts/check_manifest.py "$exe"; then status=1; return; fi
  local sections
  sections=$($objdump -h "$exe")
  if grep -q '\.debug_' <<<"$sections"; then echo "FAIL $exe is not stripped"; status=1; return; fi
  if [ ! -s "$exe.debug" ] || ! grep -q '\.gnu_debuglink' <<<"$sections"; then
    echo "FAIL $exe has no separate debug file"; status=1; return
  fi
  local size
  size=$(stat -c %s "$exe")
  echo "ok $exe: $format, $size bytes, imports $imports"
  if [ -n "${4:-}" ] && ((size > $4)); then
    echo "FAIL $exe is $size bytes, over its budget of $4"; status=1
  fi
}
check build/windows-x86/Velmora.exe pei-i386 i686-w64-mingw32-objdump "$X86_BUDGET_BYTES"
check build/windows-x64/Velmora.exe pei-x86-64 x86_64-w64-mingw32-objdump "$X64_BUDGET_BYTES"
exit $status
