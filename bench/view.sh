#!/usr/bin/env bash
# The table view on a one-line 2 GiB table with a tab after each character:
# indexing, Ctrl+End and the paint at the end (needs 3 GiB free).
# Usage: bench/view.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
cmake --preset native -B "$build" >/dev/null
cmake --build "$build" --target view_bench -j2
QT_QPA_PLATFORM=offscreen "$build/bench/view_bench"
