#!/usr/bin/env bash
# The program, not dumpable as it is, still reaches screen readers: on Xvfb,
# in a D-Bus session of its own, a client of the accessibility bus (AT-SPI)
# finds its main window and a switch in it. As root and as user 65534.
# Usage: a11y-check.sh <zelbo> <ReadMe.txt>
# Exit 77 (skipped) with the reason when a tool is missing.
set -euo pipefail
program=$1
readme=$2
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
source "$here/display-session.sh"
need Xvfb xvfb
need dbus-run-session dbus
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "AT-SPI is missing (apt-get install at-spi2-core)"
"$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
    skip "AT-SPI for Python is missing (apt-get install python3-gi gir1.2-atspi-2.0)"

start_xvfb

mkdir "$work/bin"
cp "$program" "$readme" "$here/a11y_probe.py" "$work/bin/"
zelbo="$work/bin/$(basename "$program")"

run_as() {
    local user=$1
    enter_user "$user"
    # Qt's bridge starts without a desktop that asks for it.
    if ! env HOME="$home" XDG_RUNTIME_DIR="$home" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
        "${as[@]}" dbus-run-session -- bash -c \
        '"$1" & program=$!; "$2" "$3"; found=$?; kill "$program"; exit $found' \
        _ "$zelbo" "$python" "$work/bin/a11y_probe.py" >"$home/log" 2>&1; then
        echo "user $user: the window is not on the accessibility bus:" >&2
        cat "$home/log" >&2
        exit 1
    fi
    echo "user $user: $(grep '^zelbo' "$home/log")"
}

run_as "$(id -u)"
if [ "$(id -u)" = 0 ]; then
    run_as 65534
fi
