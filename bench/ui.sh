#!/usr/bin/env bash
# The table view's Make path against a plain text widget, its peak memory,
# saving through delivery, and first the 2 GiB Make to the clipboard
# (huge_make_to_clipboard_ms=T and its peak RSS; skipped below 6 GiB free).
# Usage: bench/ui.sh [build dir] [--skip-plain-short-lines] [--only-huge]
# The plain text widget on the 10-character table takes about 45 s and 4 GiB.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
shift || true
cmake --preset native -B "$build" >/dev/null
cmake --build "$build" --target ui_bench -j2
QT_QPA_PLATFORM=offscreen "$build/bench/ui_bench" --folder "$build" "$@"
