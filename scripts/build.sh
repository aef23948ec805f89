#!/usr/bin/env bash
# Configures and builds into build/.
# Usage: build.sh run   the program only (no tests, no benchmarks)
#        build.sh all   the program, the tests and the benchmarks (default)
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-all}" in
    run) extras=(-DBUILD_TESTING=OFF -DZELBO_BUILD_BENCH=OFF) ;;
    all) extras=(-DBUILD_TESTING=ON -DZELBO_BUILD_BENCH=ON) ;;
    *) echo "build.sh: unknown target '$1' (run or all)" >&2; exit 2 ;;
esac
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extras[@]}"
cmake --build build -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
