#!/usr/bin/env bash
# Builds the engine benchmark (Release, its own build directory), runs it and
# prints the ratios: MakeTable on one thread against memset into a fresh and
# into an already mapped buffer (the last line), MakeTable on every core
# against memset on every core, blanks every 5 against none on every core,
# and the peak memory of streaming 10 GB.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench-engine
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DZELBO_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target engine_bench -j2 >/dev/null
stream_csv=$(mktemp)
csv=$(mktemp)
trap 'rm -f "$csv" "$stream_csv"' EXIT
# The stream runs in a process of its own, so its peak memory is its own.
"$build/bench/engine_bench" --benchmark_filter='^BM_StreamTenGigabytes' \
    --benchmark_out="$stream_csv" --benchmark_out_format=csv
"$build/bench/engine_bench" --benchmark_filter='-BM_StreamTenGigabytes' --benchmark_min_time=2 \
    --benchmark_out="$csv" --benchmark_out_format=csv
# column FILE NAME COLUMN: the value in the named column of a benchmark's row.
column() {
    awk -F, -v name="\"$2\"" -v col="$3" '
        /^name,/ { for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); index_of[$i] = i }; next }
        $1 == name { print $(index_of[col]) }' "$1"
}
rate() { column "$csv" "$1" bytes_per_second; }
make=$(rate BM_MakeTable/real_time)
make_all=$(rate BM_MakeTableAllCores/real_time)
blank5_all=$(rate BM_MakeTableBlankEvery5AllCores/real_time)
memset=$(rate BM_Memset/real_time)
fresh=$(rate BM_MemsetFreshAllocation/real_time)
fresh_all=$(rate BM_MemsetFreshAllocationAllCores/real_time)
threads=$(nproc)
rss=$(column "$stream_csv" BM_StreamTenGigabytes/iterations:1/real_time peak_rss_mib)
stream=$(column "$stream_csv" BM_StreamTenGigabytes/iterations:1/real_time bytes_per_second)
echo "threads=$threads"
awk -v r="$rss" -v s="$stream" \
    'BEGIN { printf "stream_10gb_peak_rss_mib=%.0f stream_10gb_gb_per_s=%.2f\n", r, s / 1e9 }'
awk -v m="$make_all" -v f="$fresh_all" \
    'BEGIN { printf "make_table_vs_parallel_fresh_memset=%.3f\n", m / f }'
awk -v b="$blank5_all" -v m="$make_all" 'BEGIN { printf "blank5_vs_plain=%.3f\n", b / m }'
awk -v m="$make" -v f="$fresh" 'BEGIN { printf "make_table_vs_fresh_memset=%.3f\n", m / f }'
awk -v m="$make" -v s="$memset" 'BEGIN { printf "make_table_vs_memset=%.3f\n", m / s }'
