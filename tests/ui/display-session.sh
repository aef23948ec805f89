# Sourced by the scripts that drive a program on a display of their own:
# skipping, a work folder that every user can reach, cleaning up, waiting,
# an Xvfb display and the home of a user to run as.

# Exit 77 (ctest's skip) with the reason.
skip() { echo "skipped: $*"; exit 77; }
need() { command -v "$1" >/dev/null || skip "$1 is missing (apt-get install $2)"; }

# work: a folder of this run; pids: processes to end when the script ends.
work=$(mktemp -d /tmp/zelbo-display-XXXXXX)
chmod 0755 "$work"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

# Waits up to 20 s for a command to succeed.
await() {
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# An Xvfb display of its own in DISPLAY; -displayfd tells its number once it
# is ready. Nothing else of the caller's session stays in the environment.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    pids+=($!)
    if ! await grep -q '^[0-9]' "$work/display"; then
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    export DISPLAY=":$(head -n1 "$work/display")"
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS
}

# enter_user USER: home, a folder in work that USER owns, and as, the
# command prefix that runs as USER (empty for the user running this).
enter_user() {
    home="$work/home-$1"
    as=()
    mkdir -m 0700 "$home"
    if [ "$1" != "$(id -u)" ]; then
        chown "$1:$1" "$home"
        as=(setpriv --reuid="$1" --regid="$1" --clear-groups)
    fi
}
