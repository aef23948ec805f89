#!/usr/bin/env bash
# Builds the engine benchmark (Release, its own build directory), runs it and
# prints the ratios: MakeTable on one thread against memset into a fresh and
# into an already mapped buffer (the last line), MakeTable on every core
# against memset on every core, blanks every 5 against none on every core,
# and the peak memory of streaming 10 GB. threads= is how many threads
# MakeTable ran on every core; make_table_gb_per_s= the rates behind the
# ratios, with the generator alone into a mapped buffer (draw_mapped_gb_per_s).
# Usage: engine.sh [--windows]
#   --windows  cross-builds it for Windows (the libraries-only build, with a
#              static Google Benchmark from scripts/windows-deps.sh) and runs
#              it under wine; installs what that needs
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
    "") windows=0 ;;
    --windows) windows=1 ;;
    *) echo "engine.sh: unknown option '$1' (--windows)" >&2; exit 2 ;;
esac

if [ "$windows" -eq 0 ]; then
    build=build-bench-engine
    cmake --preset bench -B "$build" >/dev/null
    cmake --build "$build" --target engine_bench -j2 >/dev/null
    run=("$build/bench/engine_bench")
    # path FILE: FILE as the benchmark names it.
    path() { echo "$1"; }
else
    build=build-bench-engine-windows
    bash scripts/deps.sh windows windows-bench
    bash scripts/windows-deps.sh openssl benchmark
    ZELBO_WINDOWS_CACHE="$(bash scripts/windows-deps.sh prefix)"
    ZELBO_WINDOWS_BENCHMARK="$(bash scripts/windows-deps.sh benchmark-prefix)"
    export ZELBO_WINDOWS_CACHE ZELBO_WINDOWS_BENCHMARK
    # A configured folder keeps its toolchain; CMake would warn that it is unused.
    cmake --preset bench-windows -B "$build" --no-warn-unused-cli >/dev/null
    cmake --build "$build" --target engine_bench -j2 >/dev/null
    source scripts/wine-env.sh
    wine_prefix_start "$(wine_prefix_folder bench)"
    run=(wine "$build/bench/engine_bench.exe")
    path() { winepath -w "$1"; }
fi
stream_csv=$(mktemp)
csv=$(mktemp)
trap 'rm -f "$csv" "$stream_csv"; [ "$windows" -eq 0 ] || wine_prefix_stop' EXIT
# The stream runs in a process of its own, so its peak memory is its own.
"${run[@]}" --benchmark_filter='^BM_StreamTenGigabytes' \
    --benchmark_out="$(path "$stream_csv")" --benchmark_out_format=csv
"${run[@]}" --benchmark_filter='-BM_StreamTenGigabytes' --benchmark_min_time=2 \
    --benchmark_out="$(path "$csv")" --benchmark_out_format=csv
# column FILE NAME COLUMN: the value in the named column of a benchmark's row.
column() {
    awk -F, -v name="\"$2\"" -v col="$3" '
        { sub(/\r$/, "") }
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
draw=$(rate BM_DrawIntoMappedBuffer/real_time)
threads=$(column "$csv" BM_MakeTableAllCores/real_time threads)
rss=$(column "$stream_csv" BM_StreamTenGigabytes/iterations:1/real_time peak_rss_mib)
stream=$(column "$stream_csv" BM_StreamTenGigabytes/iterations:1/real_time bytes_per_second)
awk -v t="$threads" 'BEGIN { printf "threads=%.0f\n", t }'
awk -v m="$make" -v a="$make_all" -v b="$blank5_all" -v d="$draw" 'BEGIN {
    printf "make_table_gb_per_s=%.2f make_table_all_cores_gb_per_s=%.2f blank5_all_cores_gb_per_s=%.2f draw_mapped_gb_per_s=%.2f\n",
        m / 1e9, a / 1e9, b / 1e9, d / 1e9 }'
awk -v r="$rss" -v s="$stream" \
    'BEGIN { printf "stream_10gb_peak_rss_mib=%.0f stream_10gb_gb_per_s=%.2f\n", r, s / 1e9 }'
awk -v m="$make_all" -v f="$fresh_all" \
    'BEGIN { printf "make_table_vs_parallel_fresh_memset=%.3f\n", m / f }'
awk -v b="$blank5_all" -v m="$make_all" 'BEGIN { printf "blank5_vs_plain=%.3f\n", b / m }'
awk -v m="$make" -v f="$fresh" 'BEGIN { printf "make_table_vs_fresh_memset=%.3f\n", m / f }'
awk -v m="$make" -v s="$memset" 'BEGIN { printf "make_table_vs_memset=%.3f\n", m / s }'
