#!/usr/bin/env bash
# Builds the given presets (default: all four), each with only what the test run uses unless
# told otherwise: native and native-asan the unit tests, windows-x64 the program, the unit tests,
# the About preview and two helper programs (the end-to-end tests use them), windows-x86 the
# program (bench, which the test run does not build, the benchmarks).
# VELMORA_BUILD_ALL=1 builds every target of each preset (tools, the idle-loop program).
# The presets build side by side: one make hands out the job slots to all of them, so that no
# more compilers run at once than there are cores, and one preset's configure or link runs
# while another compiles. Prints each preset's wall time.
set -euo pipefail
cd "$(dirname "$0")/.."
presets=("$@")
((${#presets[@]})) || presets=(native native-asan windows-x64 windows-x86)
targets() {  # the targets of a preset that the test run needs
  [ -n "${VELMORA_BUILD_ALL:-}" ] && return
  case "$1" in
    native | native-asan) echo "--target velmora-tests" ;;
    windows-x64) echo "--target Velmora velmora-tests about-preview hold-hotkey window-texts run-unseen cancelled-shutdown" ;;
    windows-x86) echo "--target Velmora" ;;
    bench) echo "--target velmora-bench" ;;
  esac
}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
{
  # Phony: the preset "bench" shares its name with the benchmarks' folder, which make would
  # otherwise take for the target, already made.
  echo ".PHONY: all ${presets[*]}"
  echo "all: ${presets[*]}"
  for preset in "${presets[@]}"; do
    printf '%s:\n' "$preset"
    # "+": the recipe is a make of its own, which takes its job slots from this one.
    printf '\t+@start=$$(date +%%s); { cmake --preset %s >/dev/null && cmake --build --preset %s %s; } >%s 2>&1 || { tail -n 60 %s; echo "== build %s FAILED (the end of its log above)"; exit 1; }; echo "== build %s took $$(( $$(date +%%s) - start )) s"\n' \
      "$preset" "$preset" "$(targets "$preset")" "$logs/$preset.log" "$logs/$preset.log" "$preset" "$preset"
  done
} >"$logs/Makefile"
make --no-print-directory -j"$(nproc)" -f "$logs/Makefile"
