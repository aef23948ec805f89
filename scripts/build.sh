#!/usr/bin/env bash
# Configures and builds into build/.
# Usage: build.sh run   the program only (no tests, no benchmarks)
#        build.sh all   the program, the tests and the benchmarks (default)
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-all}" in
    run) preset=native-run ;;
    all) preset=native ;;
    *) echo "build.sh: unknown target '$1' (run or all)" >&2; exit 2 ;;
esac
cmake --preset "$preset"
cmake --build build -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
