#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build run
bash scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<'MSG'
zelbo is built (build/ui/zelbo) but there is no display to show its window.
Start it from a desktop session, or under a virtual display:
    apt-get install -y xvfb && xvfb-run -s '-screen 0 1280x800x24' build/ui/zelbo
MSG
    exit 2
fi
exec build/ui/zelbo
