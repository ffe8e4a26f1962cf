#!/usr/bin/env bash
# Builds and runs the benchmarks (native), each against its bare baseline in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
VELMORA_BUILD_ALL=1 bash scripts/build.sh bench
build/bench/velmora-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
