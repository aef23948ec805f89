#!/usr/bin/env bash
# Installs what is missing, builds everything, runs every test, then the
# engine and delivery tests again as a 64-bit Arm build under qemu.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build run test
bash scripts/build.sh all
(cd build && ctest --output-on-failure --timeout 600 -j"$(nproc)")
bash scripts/check-arm64.sh
# The libraries and their tests once more as a Windows build under wine.
bash scripts/check-windows.sh
