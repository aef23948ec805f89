#!/usr/bin/env bash
# Runs the engine benchmark (bench/engine.sh) natively and, cross-built for
# Windows, under wine, one after the other in the same run, and prints its
# figures side by side, threads first. For information: wine adds its own
# costs (fresh memory, for one, gets no huge pages there).
# Usage: bench-windows.sh   (pin it as engine.sh would be, e.g. taskset)
set -euo pipefail
cd "$(dirname "$0")/.."
linux=$(mktemp)
wine=$(mktemp)
trap 'rm -f "$linux" "$wine"' EXIT
load=$(cut -d' ' -f1-3 /proc/loadavg)
echo "bench-windows.sh: the engine benchmark on Linux" >&2
bash bench/engine.sh | tee "$linux" >&2
echo "bench-windows.sh: the engine benchmark for Windows, under wine" >&2
bash bench/engine.sh --windows | tee "$wine" >&2
echo "load average before: $load, after: $(cut -d' ' -f1-3 /proc/loadavg)"
# engine.sh's NAME=VALUE figures, in its order, Linux's beside wine's.
awk '/^[a-z0-9_]+=/ {
         for (i = 1; i <= NF; i++) {
             split($i, pair, "=")
             if (FILENAME == ARGV[1]) { order[++n] = pair[1]; linux[pair[1]] = pair[2] }
             else wine[pair[1]] = pair[2]
         }
     }
     END {
         printf "%-36s %10s %10s\n", "figure", "linux", "wine"
         for (i = 1; i <= n; i++)
             printf "%-36s %10s %10s\n", order[i], linux[order[i]],
                    order[i] in wine ? wine[order[i]] : "-"
     }' "$linux" "$wine"
