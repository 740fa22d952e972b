#!/usr/bin/env bash
# Sets up, builds the native build and prints the benchmark figures (medians
# of repeated runs; the peers — the TypeScript SDK server, Python's difflib
# and Pillow — are measured in the same run).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
tools/setup.sh
[ -f build/linux/CMakeCache.txt ] || cmake --preset linux >/dev/null
cmake --build --preset linux --target hdb_bench hdb_interop_echo_server
exec build/linux/bin/hdb_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
