#!/usr/bin/env bash
# Builds the engine benchmark (Release, its own build directory), runs it and
# prints as the last line MakeTable's bytes per second without separators
# divided by memset's into an already mapped buffer.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench-engine
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DZELBO_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target engine_bench -j2 >/dev/null
csv=$(mktemp)
trap 'rm -f "$csv"' EXIT
"$build/bench/engine_bench" --benchmark_min_time=2 \
    --benchmark_out="$csv" --benchmark_out_format=csv
rate() { awk -F, -v name="\"$1\"" '$1 == name { print $6 }' "$csv"; }
make=$(rate BM_MakeTable/real_time)
memset=$(rate BM_Memset/real_time)
fresh=$(rate BM_MemsetFreshAllocation/real_time)
awk -v m="$make" -v f="$fresh" 'BEGIN { printf "make_table_vs_fresh_memset=%.3f\n", m / f }'
awk -v m="$make" -v s="$memset" 'BEGIN { printf "make_table_vs_memset=%.3f\n", m / s }'
