#!/usr/bin/env bash
# Plays random sessions on the headless backend (the native test build), as many as asked:
#   bash scripts/play-sessions.sh --sessions 100000 [--seed FIRST] [--asan]
# A failing session is reported with its seed, its shortest form and its actions.
set -euo pipefail
cd "$(dirname "$0")/.."
sessions=1000 seed=1 preset=native
while (($#)); do
  case "$1" in
    --sessions) sessions=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --asan) preset=native-asan; shift ;;
    *) echo "usage: $0 [--sessions N] [--seed FIRST] [--asan]" >&2; exit 2 ;;
  esac
done
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"$(nproc)" --target velmora-tests >/dev/null
# The sessions come in parts; one process per core plays its share of them.
VELMORA_SESSIONS=$sessions VELMORA_FIRST_SEED=$seed \
  bash scripts/gtest-shards.sh "$(nproc)" "build/$preset/velmora-tests" --gtest_filter='*RandomSessions.*'
