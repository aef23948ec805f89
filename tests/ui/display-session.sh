# Sourced by the scripts that drive a program on a display of their own
# (tests/ui's display tests, scripts/test-windows.sh): skipping, a work
# folder that every user can reach and that goes whatever way the script
# ends, waiting against one deadline, an Xvfb display, windows found and
# focused once they are really there, the home of a user to run as, and the
# keys that make a table to the clipboard.

# Window titles match as UTF-8 whatever the caller's locale: in a login shell
# without one, xdotool never matches a Japanese title.
export LC_ALL=C.UTF-8

# Exit 77 (ctest's skip) with the reason.
skip() { echo "skipped: $*"; exit 77; }
need() { command -v "$1" >/dev/null || skip "$1 is missing (apt-get install $2)"; }

# work: a folder of this run; pids: processes to end when the script ends.
# The folder names the process that made it, and every process it started,
# each with its start time, so what a kill -9 leaves can be told from what a
# running script still uses, and ended (remove-stale-work.sh).
work=$(mktemp -d /tmp/zelbo-display-XXXXXX)
chmod 0755 "$work"
echo "$$ $(cut -d' ' -f22 "/proc/$$/stat")" >"$work/.owner"
pids=()
# own PID: ends PID with the script, or after a kill -9 of it.
own() {
    pids+=("$1")
    echo "$1 $(cut -d' ' -f22 "/proc/$1/stat" 2>/dev/null)" >>"$work/.pids"
}
# at_exit COMMAND: runs COMMAND first when the script ends, before the
# processes in pids (programs of a wine prefix end before their display).
exit_commands=()
at_exit() { exit_commands+=("$1"); }
cleanup() {
    local command
    for command in "${exit_commands[@]}"; do $command || true; done
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT

# The script's deadline, set below ctest's TIMEOUT for it
# (ZELBO_TEST_DEADLINE seconds): a wait that never ends then says what it
# waited for and cleans up, where ctest would kill it without a word. The
# watchdog ends the command in the foreground too, since bash runs its traps
# only once that returns.
deadline=${ZELBO_TEST_DEADLINE:-100}
echo "starting" >"$work/.doing"
(
    sleep "$deadline" </dev/null >/dev/null 2>&1 &
    sleeper=$!
    trap 'kill $sleeper 2>/dev/null; exit 0' TERM
    wait $sleeper
    echo "gave up after $deadline s, waiting for: $(cat "$work/.doing" 2>/dev/null)" >&2
    kill -TERM $$ 2>/dev/null
    pkill -TERM -P $$ 2>/dev/null
) &
own $!

# doing WHAT: notes what the script waits for now, which the watchdog tells
# when the deadline ends it there.
doing() { echo "$*" >"$work/.doing"; }

# await COMMAND...: runs it every 0.1 s until it succeeds, up to the
# deadline or, with wait_seconds set, that many seconds. Says what it waited
# for when it gives up: $what when set (what=... await ...), else COMMAND.
await() {
    local about=${what:-$*} until=$deadline started=$SECONDS
    [ -z "${wait_seconds:-}" ] || [ $((SECONDS + wait_seconds)) -ge "$deadline" ] ||
        until=$((SECONDS + wait_seconds))
    doing "$about"
    while [ $SECONDS -lt "$until" ]; do
        "$@" && return 0
        sleep 0.1
    done
    echo "gave up after $((SECONDS - started)) s (at $SECONDS s of $deadline), waiting for: $about" >&2
    return 1
}

# await_window XDOTOOL-SEARCH-ARGS...: the first window the search finds once
# it is viewable (mapped, with its parents), in window. Focus cannot go to a
# window before that: X answers BadMatch.
await_window() {
    _viewable() { window=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -n 1); [ -n "$window" ]; }
    what="a viewable window (xdotool search $*)" await _viewable "$@"
}

# focus WINDOW: gives it the keyboard and waits until X says it has it. With
# no window manager the keyboard goes where xdotool puts it.
focus() {
    _focused() { xdotool windowfocus "$1" 2>/dev/null; [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
    what="the keyboard focus on window $1" await _focused "$1"
}

# table_to_clipboard PID: in the main window (window) of process PID, focused,
# the keys that make a table to the clipboard: Shift+Tab five times to the
# destination, ↓ to the clipboard, Tab to 作成 and Space; then Enter closes
# the box that says it is done.
table_to_clipboard() {
    _box_shown() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | grep -vqx "$window"; }
    _box_gone() { ! _box_shown "$1"; }
    xdotool key --delay 50 shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab Down Tab space
    await _box_shown "$1" || { echo "no box after 作成" >&2; return 1; }
    xdotool key Return
    await _box_gone "$1"
}

# An Xvfb display of its own in DISPLAY; -displayfd tells its number once it
# is ready. Nothing else of the caller's session stays in the environment.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    own $!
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
