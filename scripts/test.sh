#!/usr/bin/env bash
# Installs what is missing, builds everything, runs every test, then the
# platform, engine, text model and delivery tests again as a 64-bit Arm
# build under qemu. ZELBO_SKIP_ARM64=1 leaves the Arm check and what it
# installs out.
set -euo pipefail
cd "$(dirname "$0")/.."
# Everything is installed up front, so nothing stops to ask half-way.
bash scripts/deps.sh --for test
bash scripts/build.sh all
# ctest only counts skipped tests; its report, with the whole output of the
# tests that pass, tells which ones and why.
status=0
(cd build && ctest --output-on-failure --output-junit ctest-junit.xml \
    --test-output-size-passed 1048576 --timeout 600 \
    -j"${CTEST_PARALLEL_LEVEL:-$(nproc)}") || status=$?
bash tests/support/skip-reasons.sh build/ctest-junit.xml
[ $status -eq 0 ] || exit $status
if [ "${ZELBO_SKIP_ARM64:-}" = 1 ]; then
    echo "test.sh: the 64-bit Arm check is left out (ZELBO_SKIP_ARM64=1)"
else
    bash scripts/check-arm64.sh
fi
# The libraries, zelbo-cli and their tests once more as a Windows build
# under wine. ZELBO_SKIP_WINDOWS=1 leaves it out.
if [ "${ZELBO_SKIP_WINDOWS:-}" = 1 ]; then
    echo "test.sh: the Windows check is left out (ZELBO_SKIP_WINDOWS=1)"
else
    bash scripts/check-windows.sh
fi
