#!/usr/bin/env bash
# Builds the given presets (default: all four).
set -euo pipefail
cd "$(dirname "$0")/.."
presets=("$@")
((${#presets[@]})) || presets=(native native-asan windows-x64 windows-x86)
jobs=$(nproc)
for preset in "${presets[@]}"; do
  t0=$SECONDS
  echo "== build $preset"
  cmake --preset "$preset" >/dev/null
  case "$preset" in
    windows-x86) cmake --build --preset "$preset" -j"$jobs" --target Velmora ;;
    native-asan) cmake --build --preset "$preset" -j"$jobs" --target velmora-tests ;;
    *) cmake --build --preset "$preset" -j"$jobs" ;;
  esac
  echo "== build $preset took $((SECONDS - t0)) s"
done
