#!/usr/bin/env bash
# Cross-builds the engine, platform and delivery libraries and zelbo-cli with their
# GoogleTest tests for 64-bit Windows and runs the tests under wine, so code
# that holds only on Linux shows up. Needs no Qt: mingw-w64, wine and a static
# libcrypto (built once into the cache by scripts/windows-deps.sh). Installs
# what it needs from Debian (root or sudo).
# Usage: check-windows.sh [build dir]   (default build-windows-libs)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-windows-libs}"
bash scripts/deps.sh windows
bash scripts/windows-deps.sh openssl
ZELBO_WINDOWS_CACHE="$(bash scripts/windows-deps.sh prefix)"
export ZELBO_WINDOWS_CACHE
cmake --preset windows-libs -B "$build"
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
source scripts/wine-env.sh
wine_prefix_start "$(wine_prefix_folder tests)"
trap wine_prefix_stop EXIT
wine_hold_desktop "$build/tests/zelbo_hold_desktop.exe"
# The reruns as an ordinary user need setpriv on a Linux program; wine's
# programs run as whoever starts wine.
wine_fixed_layout bash scripts/run-ctest.sh "$build" -E '/unprivileged$'
