#!/usr/bin/env bash
# Runs a build's tests the one way every check does: each failure's whole
# output, every skipped test listed with its reason afterwards (ctest itself
# only counts them), and ctest's own exit status. Each failed test's last
# lines are printed once more at the end, and appended to the file
# ZELBO_FAILURES names, if any, for a summary after several runs.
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
if [ $status -ne 0 ]; then
    tails=$(bash "$here/../tests/support/failure-tails.sh" "$build/ctest-junit.xml")
    if [ -n "$tails" ]; then
        printf 'Failed in %s, and how each ended:\n%s\n' "$build" "$tails"
        [ -z "${ZELBO_FAILURES:-}" ] || printf '%s\n' "$tails" >>"$ZELBO_FAILURES"
    fi
fi
exit $status
