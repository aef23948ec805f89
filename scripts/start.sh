#!/usr/bin/env bash
# Installs what running needs, builds the program alone, and starts it.
# Without a display it stops after the build with exit code 2 and a hint.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build run
bash scripts/build.sh run
program="$PWD/build/ui/zelbo"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<MSG
zelbo is built ($program) but there is no display to show its window.
Start it from a desktop session, or under a virtual display:
    apt-get install -y xvfb xauth && xvfb-run -a -s '-screen 0 1280x800x24' $program
MSG
    exit 2
fi
exec "$program"
