#!/usr/bin/env bash
# Runs a build's tests the one way every check does: each failure's whole
# output, every skipped test listed with its reason afterwards (ctest itself
# only counts them), and ctest's own exit status.
# Usage: run-ctest.sh <build dir> [ctest options...]
# Parallel jobs: CTEST_PARALLEL_LEVEL, default all cores.
set -euo pipefail
build=$1
shift
here="$(cd "$(dirname "$0")" && pwd)"
status=0
(cd "$build" && ctest --output-on-failure --output-junit ctest-junit.xml \
    --test-output-size-passed 1048576 --timeout 600 \
    -j"${CTEST_PARALLEL_LEVEL:-$(nproc)}" "$@") || status=$?
bash "$here/../tests/support/skip-reasons.sh" "$build/ctest-junit.xml"
exit $status
