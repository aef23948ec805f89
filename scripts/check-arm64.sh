#!/usr/bin/env bash
# Cross-builds the platform, engine, text model and delivery libraries with
# their GoogleTest tests for 64-bit Arm and runs the tests under qemu, so
# x86-only code without a portable path (the text model's SSE2 scan) shows up. Installs what it needs from Debian (root or sudo).
# Usage: check-arm64.sh [build dir]   (default build-arm64)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-arm64}"
bash scripts/deps.sh arm64
cmake --preset arm64 -B "$build"
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
# The reruns as an ordinary user start the arm64 binary themselves, which
# without binfmt_misc the kernel cannot do; the permission checks they add do
# not depend on the architecture and run in the main test pass.
bash scripts/run-ctest.sh "$build" -E '/unprivileged$'
