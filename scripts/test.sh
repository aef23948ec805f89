#!/usr/bin/env bash
# Installs what is missing, builds everything, runs every test, then the
# platform, engine, text model and delivery tests again as a 64-bit Arm
# build under qemu, the libraries and zelbo-cli as a Windows build under
# wine, and, with the static Qt in the cache, the Windows window: its build
# and widget tests, then the installed program checked from outside. Each
# check runs whatever the one before it gave; the last lines say how each
# ended. ZELBO_SKIP_ARM64=1 / ZELBO_SKIP_WINDOWS=1 leave a check and what it
# installs out.
set -euo pipefail
cd "$(dirname "$0")/.."
# The Windows window (zelbo.exe, its widget tests under wine, the zip and the
# installer) is built when the static Qt it links is in the cache, built
# the current way (has-qt says no for a cache of an older layout): building
# it takes about 46 minutes on 2 cores, more than a run should add
# (bash scripts/windows-deps.sh qt builds it once).
window=0
[ "${ZELBO_SKIP_WINDOWS:-}" = 1 ] || ! bash scripts/windows-deps.sh has-qt || window=1
# Everything is installed up front, so nothing stops to ask half-way.
if [ $window = 1 ]; then
    bash scripts/deps.sh --for test windows-gui
else
    bash scripts/deps.sh --for test
fi
bash scripts/build.sh all

summary=() failed=0 status=0
failures=$(mktemp)
trap 'rm -f "$failures"' EXIT
# check NAME COMMAND...: runs one check and notes how it ended, in status too,
# with the tests that failed in it (scripts/run-ctest.sh writes them).
check() {
    local name=$1
    shift
    status=0
    : >"$failures"
    ZELBO_FAILURES=$failures "$@" || status=$?
    if [ $status -eq 0 ]; then
        summary+=("  $name: passed")
    else
        summary+=("  $name: FAILED (exit $status)")
        failed=$status
        [ ! -s "$failures" ] || summary+=("$(sed 's/^/    /' "$failures")")
    fi
}
check "Linux tests" bash scripts/run-ctest.sh build
if [ "${ZELBO_SKIP_ARM64:-}" = 1 ]; then
    summary+=("  64-bit Arm check: left out (ZELBO_SKIP_ARM64=1)")
else
    check "64-bit Arm check" bash scripts/check-arm64.sh
fi
if [ "${ZELBO_SKIP_WINDOWS:-}" = 1 ]; then
    summary+=("  Windows check: left out (ZELBO_SKIP_WINDOWS=1)")
else
    check "Windows check" bash scripts/check-windows.sh
    if [ $window = 1 ]; then
        check "Windows window check, build and widget tests" bash scripts/build-windows.sh
        # A failed build writes no installer; the one there is older.
        if [ $status -eq 0 ]; then
            check "Windows window check, from outside" bash scripts/test-windows.sh
        else
            summary+=("  Windows window check, from outside: left out (the build above failed)")
        fi
    else
        echo "test.sh: the Windows window is not built: no static Qt of the current layout in the cache (bash scripts/windows-deps.sh qt builds it)"
        summary+=("  Windows window check: left out (no static Qt of the current layout in the cache)")
    fi
fi
echo "test.sh:"
printf '%s\n' "${summary[@]}"
exit $failed
