# Sourced: the Wine settings every script here uses. Wine runs 64-bit only (this kernel runs no
# 32-bit programs), in Japanese, in a prefix of our own.
export WINELOADER=/usr/lib/wine/wine64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine takes the display language from the locale: Japanese unless WINE_LOCALE names another.
# Only Wine's commands get it (wine64; a script that runs $WINELOADER itself exports it), so
# that sourcing this file leaves the shell's own locale as it was.
WINE_LOCALE=${WINE_LOCALE:-ja_JP.UTF-8}
wine64() { LANG=$WINE_LOCALE LC_ALL=$WINE_LOCALE "$WINELOADER" "$@"; }

# The fonts Windows has under the names the program asks for, as Debian's fonts-wine gives them:
# the bitmap MS Sans Serif (sserife.fon and its kin: fixed sizes, code page 1252), Tahoma and
# Marlett. Not its scalable ms_sans_serif.ttf: Windows has no such font, and under that name it
# would hide what the bitmap face does to a text asked for in a size it lacks. Debian's Wine
# ships no fonts, and does not look in the package's folder: each prefix gets copies.
WINDOWS_FONTS_FROM=/usr/share/wine/fonts
WINDOWS_FONTS=(sserife.fon sserifee.fon sserifeg.fon sserifer.fon sserifet.fon
               sseriff.fon sseriffe.fon sseriffg.fon sseriffr.fon sserifft.fon
               tahoma.ttf tahomabd.ttf marlett.ttf)

# Copies those fonts into $WINEPREFIX's windows\Fonts; when a prefix that was there already
# gets them, its Wine server is ended so that the next program sees them.
add_windows_fonts() {
  local fonts=$WINEPREFIX/drive_c/windows/Fonts font added=0
  [ -d "$fonts" ] || return 0
  for font in "${WINDOWS_FONTS[@]}"; do
    [ -f "$fonts/$font" ] && continue
    if [ ! -f "$WINDOWS_FONTS_FROM/$font" ]; then
      echo "wine-env: $WINDOWS_FONTS_FROM/$font is missing (scripts/install-deps.sh installs fonts-wine)" >&2
      return 1
    fi
    cp "$WINDOWS_FONTS_FROM/$font" "$fonts/"
    added=1
  done
  if ((added)); then
    "${WINESERVER:-wineserver}" -k 2>/dev/null || true
    "${WINESERVER:-wineserver}" -w 2>/dev/null || true
  fi
}

# Creates the prefix in $WINEPREFIX once, with Windows' fonts.
ensure_wine_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wine64 wineboot --init >/dev/null 2>&1 || true
    "${WINESERVER:-wineserver}" -w 2>/dev/null || true
  fi
  add_windows_fonts
}

# Like ensure_wine_prefix, but a wineboot that fails is reported: its output and a failing
# status.
ensure_wine_prefix_checked() {
  [ -f "$WINEPREFIX/system.reg" ] && { add_windows_fonts; return; }
  mkdir -p "$WINEPREFIX"
  local out
  if ! out=$(wine64 wineboot --init 2>&1); then
    echo "$out" >&2
    return 1
  fi
  "${WINESERVER:-wineserver}" -w 2>/dev/null || true
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wineboot made no prefix in $WINEPREFIX: $out" >&2
    return 1
  fi
  add_windows_fonts
}

# Starts Xvfb on a free display unless one is given; sets DISPLAY and XVFB_PID.
start_xvfb() {
  local n
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
  done
  echo "Xvfb did not start" >&2
  return 1
}
