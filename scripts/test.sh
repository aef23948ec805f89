#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build test
bash scripts/build.sh all
cd build
ctest --output-on-failure --timeout 600 -j"$(nproc)"
