#!/usr/bin/env bash
# Cross-builds zelbo.exe and zelbo-cli.exe for 64-bit Windows with every
# test, runs the tests under wine and writes into build-windows/:
#   zelbo-<version>-windows-x64.zip   zelbo.exe, zelbo-cli.exe, ReadMe.txt, LICENSE
#   zelbo-<version>-windows-x64-setup.exe   a per-user installer
# Installs what it needs from Debian (root or sudo); static libcrypto and
# qtbase come from Debian's source packages, built once into a cache
# (scripts/windows-deps.sh). Then scripts/test-windows.sh checks the
# installer and the program from outside.
# Usage: build-windows.sh [--no-tests]
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"
build=build-windows
run_tests=1
case "${1:-}" in
    "") ;;
    --no-tests) run_tests=0 ;;
    *) echo "build-windows.sh: unknown option '$1' (--no-tests)" >&2; exit 2 ;;
esac

bash scripts/deps.sh windows windows-gui
bash scripts/windows-deps.sh openssl qt
ZELBO_WINDOWS_CACHE="$(bash scripts/windows-deps.sh prefix)"
export ZELBO_WINDOWS_CACHE
# The same commit gives the same programs (scripts/check-reproducible.sh):
# the commit's time for the PE time stamps and rcc's file times, the build
# folders mapped out.
SOURCE_DATE_EPOCH="$(bash scripts/source-date.sh)"
export SOURCE_DATE_EPOCH

cmake --preset windows -B "$build"
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

if [ "$run_tests" -eq 1 ]; then
    source scripts/wine-env.sh
    wine_prefix_start "$(wine_prefix_folder tests)"
    trap wine_prefix_stop EXIT
    wine_hold_desktop "$build/tests/zelbo_hold_desktop.exe"
    wine_fixed_layout bash scripts/run-ctest.sh "$build"
    wine_prefix_stop
    trap - EXIT
fi

bash scripts/package-windows.sh "$build"
