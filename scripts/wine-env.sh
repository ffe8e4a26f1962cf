# Sourced: the Wine settings every script here uses. Wine runs 64-bit only (this kernel runs no
# 32-bit programs), in Japanese, in a prefix of our own.
export WINELOADER=/usr/lib/wine/wine64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
wine64() { "$WINELOADER" "$@"; }

# Creates the prefix in $WINEPREFIX once.
ensure_wine_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wine64 wineboot --init >/dev/null 2>&1 || true
    "${WINESERVER:-wineserver}" -w 2>/dev/null || true
  fi
}

# Like ensure_wine_prefix, but a wineboot that fails is reported: its output and a failing
# status.
ensure_wine_prefix_checked() {
  [ -f "$WINEPREFIX/system.reg" ] && return 0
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
