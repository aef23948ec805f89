#!/usr/bin/env bash
# Installs what running needs, builds the program alone, and starts it.
# Without a display it stops after the build with exit code 2 and a hint.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --for start
bash scripts/build.sh run
# A Wayland display is one only with Qt's Wayland plugin.
if [ -n "${WAYLAND_DISPLAY:-}" ] &&
   ! dpkg-query -W -f='${Status}' qt6-wayland 2>/dev/null | grep -q 'install ok installed'; then
    echo "start.sh: WAYLAND_DISPLAY is set, but Qt's Wayland plugin is not (apt-get install qt6-wayland)" >&2
    unset WAYLAND_DISPLAY
fi
program="$PWD/build/ui/zelbo"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    {
        echo "zelbo is built ($program) but there is no display to show its window."
        echo "Start it from a desktop session, over ssh -X, or under a virtual display:"
        if ! command -v xvfb-run >/dev/null || ! command -v xauth >/dev/null; then
            if [ "$(id -u)" -eq 0 ]; then
                echo "    apt-get install -y --no-install-recommends xvfb xauth"
            else
                echo "    as root: apt-get install -y --no-install-recommends xvfb xauth"
            fi
        fi
        echo "    xvfb-run -a -s '-screen 0 1280x800x24' $program"
    } >&2
    exit 2
fi
exec "$program"
