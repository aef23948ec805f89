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
skip() { echo "skipped: $*"; exit 77; }
command -v Xvfb >/dev/null || skip "Xvfb is missing (apt-get install xvfb)"
command -v dbus-run-session >/dev/null || skip "dbus-run-session is missing (apt-get install dbus)"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "AT-SPI is missing (apt-get install at-spi2-core)"
"$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
    skip "AT-SPI for Python is missing (apt-get install python3-gi gir1.2-atspi-2.0)"

work=$(mktemp -d /tmp/zelbo-a11y-XXXXXX)
chmod 0755 "$work"
xvfb=
cleanup() {
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 200); do grep -q '^[0-9]' "$work/display" && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS

mkdir "$work/bin"
cp "$program" "$readme" "$here/a11y_probe.py" "$work/bin/"
zelbo="$work/bin/$(basename "$program")"

run_as() {
    local user=$1 home="$work/home-$1"
    local -a as=()
    mkdir -m 0700 "$home"
    if [ "$user" != "$(id -u)" ]; then
        chown "$user:$user" "$home"
        as=(setpriv --reuid="$user" --regid="$user" --clear-groups)
    fi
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
