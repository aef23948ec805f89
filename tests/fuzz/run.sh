#!/usr/bin/env bash
# Builds the conversion fuzzer with Clang into build-fuzz and runs it over a
# copy of the seed corpus. Usage: tests/fuzz/run.sh [seconds] (default 60).
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${1:-60}"
build="$repo/build-fuzz"

cmake -S "$repo" --preset fuzz
cmake --build "$build" --target int_conversion_fuzz -j2

# The fuzzer adds what it finds to the corpus it runs on; keep the repository's seeds as they are.
# Value profiling lets it climb numeric comparisons such as the range limits.
work="$(mktemp -d)"
mkdir "$work/corpus" "$work/artifacts"
cp "$repo/tests/fuzz/corpus/int_conversion/"* "$work/corpus/"
status=0
"$build/tests/fuzz/int_conversion_fuzz" -max_total_time="$seconds" -use_value_profile=1 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" || status=$?
if [ "$status" -ne 0 ]; then
    echo "fuzzer failed (status $status); inputs kept in $work/artifacts" >&2
    exit "$status"
fi
rm -rf "$work"
