#!/usr/bin/env bash
# Installs what building, running and testing Velmora need on a Debian machine, if missing.
set -euo pipefail

packages=(
  cmake make g++ python3 python3-yaml ccache lld clang libclang-rt-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  wine64 wine xvfb xdotool x11-utils imagemagick
  locales fonts-ipafont-gothic
  fonts-wine  # Windows' fonts for the Wine prefixes (scripts/wine-env.sh copies them in)
)

missing=()
for p in "${packages[@]}"; do
  [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Wine takes the user's display language from the locale: Japanese for most tests and the
# Japanese pictures, English for those of the English texts. A locale the machine lacks is generated.
locales=$(locale -a 2>/dev/null || true)
wanted=()
for locale in ja_JP en_US; do
  grep -qi "^$locale\.utf-\?8\$" <<<"$locales" || wanted+=("$locale")
done
if ((${#wanted[@]})); then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  for locale in "${wanted[@]}"; do
    $SUDO sed -i "s/^# *\($locale.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    grep -q "^$locale.UTF-8 UTF-8" /etc/locale.gen || echo "$locale.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
  done
  $SUDO locale-gen >/dev/null
fi
