#!/usr/bin/env bash
# Builds zelbo-cli (Release, its own build directory) and times 100 MB of
# output, to /dev/null and to a file in the build directory, against the
# usual tools: pwgen -s, openssl rand -base64 and tr -dc on /dev/urandom.
# Prints each rate in MB/s, zelbo-cli's rate with --each-class, its peak
# memory for a 10 GB table to /dev/null, and as the last lines zelbo-cli's
# rate to /dev/null divided by pwgen's and by openssl's.
# Usage: bench/cli.sh [build-directory]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench-cli}
bash scripts/deps.sh build bench
cmake --preset cli-release -B "$build" >/dev/null
cmake --build "$build" --target zelbo-cli -j2 >/dev/null
cli=$(realpath "$build/cli/zelbo-cli")
file=$(realpath "$build")/cli-bench-output
trap 'rm -f "$file"' EXIT

bytes=100000000
# zelbo-cli and pwgen both write lines of 100 characters and LF.
cli_rows=$((bytes / 101))
pwgen_lines=$((bytes / 101))
openssl_bytes=$((bytes * 3 / 4)) # base64 turns 3 bytes into 4 characters

run_cli() { "$cli" -d -u -l -S -c 100 -r "$cli_rows"; }
run_pwgen() { pwgen -s -1 100 "$pwgen_lines"; }
run_openssl() { openssl rand -base64 "$openssl_bytes"; }
run_tr() { LC_ALL=C tr -dc '[:graph:]' </dev/urandom | head -c "$bytes"; }

# Seconds that command takes with its output to target.
seconds() {
    local start=$EPOCHREALTIME
    "$1" >"$2"
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f", b - a }'
}
mbps() { awk -v s="$1" -v t="$2" 'BEGIN { printf "%.1f", s / t / 1e6 }'; }

declare -A null
for tool in cli pwgen openssl tr; do
    file_seconds=$(seconds "run_$tool" "$file")
    # Every tool writes the same number of bytes each time.
    size=$(stat -c %s "$file")
    rm -f "$file"
    null[$tool]=$(mbps "$size" "$(seconds "run_$tool" /dev/null)")
    echo "${tool}_devnull_MBps=${null[$tool]}"
    echo "${tool}_file_MBps=$(mbps "$size" "$file_seconds")"
done

# Through -o, which syncs the file before renaming it into place.
run_cli_output() { "$cli" -d -u -l -S -c 100 -r "$cli_rows" -o "$file" -f; }
echo "cli_output_option_MBps=$(mbps $((cli_rows * 101)) "$(seconds run_cli_output /dev/null)")"
rm -f "$file"

# --each-class draws and checks line by line on one thread.
run_cli_each_class() { "$cli" -d -u -l -S -e -c 100 -r "$cli_rows"; }
echo "cli_each_class_devnull_MBps=$(mbps $((cli_rows * 101)) "$(seconds run_cli_each_class /dev/null)")"

# 10 GB: 99009901 lines of 100 characters and LF.
peak_kib=$(/usr/bin/time -v "$cli" -d -u -l -S -c 100 -r 99009901 2>&1 >/dev/null |
    awk -F': ' '/Maximum resident set size/ { print $2 }')
awk -v k="$peak_kib" 'BEGIN { printf "cli_10GB_peak_rss_MiB=%.1f\n", k / 1024 }'

awk -v c="${null[cli]}" -v p="${null[pwgen]}" 'BEGIN { printf "cli_vs_pwgen=%.1f\n", c / p }'
awk -v c="${null[cli]}" -v o="${null[openssl]}" \
    'BEGIN { printf "cli_vs_openssl_base64=%.2f\n", c / o }'
