#!/usr/bin/env bash
# A GTK 3 program pastes a table that zelbo's clipboard code put on the
# clipboard, with Ctrl+V from the keyboard, the way a user pastes.
#   x11      on an Xvfb display
#   wayland  on weston (its X11 backend inside Xvfb, which gives it a
#            keyboard), zelbo and GTK both native Wayland clients; also lists
#            the offered types with wl-paste -l
# Usage: paste-check.sh x11|wayland <clipboard_owner> <zelbo-cli>
# Exit 77 (skipped) with the reason when a tool is missing.
set -euo pipefail
mode=$1
owner=$2
cli=$3
here=$(cd "$(dirname "$0")" && pwd)
# Debian's own Python, which python3-gi is for.
python=/usr/bin/python3

source "$here/display-session.sh"
need Xvfb xvfb
[ -x "$python" ] || skip "$python is missing (apt-get install python3)"
need xdotool xdotool
"$python" -c 'import gi; gi.require_version("Gtk", "3.0")' 2>/dev/null ||
    skip "GTK 3 for Python is missing (apt-get install python3-gi gir1.2-gtk-3.0)"
if [ "$mode" = wayland ]; then
    need weston weston
    need wl-paste wl-clipboard
    plugin=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
    ls "$plugin"/platforms/libqwayland-*.so >/dev/null 2>&1 ||
        skip "Qt's Wayland plugin is missing (apt-get install qt6-wayland)"
fi

table="$work/table"
start_xvfb

# Waits for a line in a program's log, which it shows when the wait fails.
await_line() {
    await grep -q "$1" "$2" && return 0
    echo "timed out waiting for '$1' in $2:" >&2
    cat "$2" >&2 || true
    return 1
}

if [ "$mode" = wayland ]; then
    export XDG_RUNTIME_DIR="$work/run"
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
    weston --backend=x11-backend.so --use-pixman --width=1024 --height=700 \
        --socket=wayland-zelbo --idle-time=0 >"$work/weston.log" 2>&1 &
    own $!
    await test -S "$XDG_RUNTIME_DIR/wayland-zelbo" || { cat "$work/weston.log" >&2; exit 1; }
    export WAYLAND_DISPLAY=wayland-zelbo
    export QT_QPA_PLATFORM=wayland GDK_BACKEND=wayland
else
    export QT_QPA_PLATFORM=xcb GDK_BACKEND=x11
fi

# Every character and both separators; the window's table has no line
# break after its last line.
"$cli" -d -u -l -S -c 48 -r 30 --blank-every=6 --tab-every=12 | head -c -2 >"$table"

# The owner keeps the clipboard until it is ended.
"$owner" "$table" >"$work/owner.log" 2>&1 &
own $!
await_line '^ready' "$work/owner.log"

# Starts the GTK program, gives it the keyboard and waits until it has it.
# Xvfb has no window manager: the keyboard goes where xdotool puts it. On
# Wayland that is weston's window, which hands the keys to its focused client.
start_gtk() {
    "$python" "$here/gtk_paste.py" "$@" >"$work/gtk.log" 2>&1 &
    gtk=$!
    own $gtk
    if [ "$mode" = wayland ]; then
        await_window --class weston || exit 1
    else
        await_window --name '^paste here$' || exit 1
    fi
    focus "$window" || exit 1
    await_line '^focused' "$work/gtk.log"
}
finish_gtk() {
    if ! wait "$gtk"; then
        echo "the GTK program got nothing from the clipboard:" >&2
        cat "$work/gtk.log" >&2
        exit 1
    fi
}

# The types a plain text copy offers on the platform, and the secret marks.
if [ "$mode" = wayland ]; then
    expected_types=(text/plain 'text/plain;charset=utf-8' x-kde-passwordManagerHint
                    application/x-copyq-hidden)
    # Before any other client reads it: once one has, weston's own clipboard
    # keeps a plain text copy of its own and offers that instead. The
    # compositor has the selection a moment after the owner says ready (Qt
    # sets it once its window is mapped); until then wl-paste says "No
    # selection".
    _listed() { wl-paste -l >"$work/wl-types" 2>"$work/wl-paste.err" && [ -s "$work/wl-types" ]; }
    what="the table offered on weston's clipboard (wl-paste -l)" await _listed ||
        { cat "$work/wl-paste.err" >&2; exit 1; }
    for type in "${expected_types[@]}"; do
        grep -qxF "$type" "$work/wl-types" || { echo "wl-paste -l lacks $type" >&2; exit 1; }
    done
    [ "$(wl-paste -n -t x-kde-passwordManagerHint)" = secret ] ||
        { echo "the secret hint does not read 'secret'" >&2; exit 1; }
    for type in text/plain 'text/plain;charset=utf-8'; do
        wl-paste -n -t "$type" | cmp - "$table" || { echo "$type differs from the table" >&2; exit 1; }
    done
else
    expected_types=(text/plain UTF8_STRING STRING TEXT x-kde-passwordManagerHint
                    application/x-copyq-hidden)
fi

start_gtk "$work/pasted" "$work/types"
echo "offered to GTK: $(tr '\n' ' ' <"$work/types")"
for type in "${expected_types[@]}"; do
    grep -qxF "$type" "$work/types" || { echo "the clipboard lacks $type" >&2; exit 1; }
done
xdotool key --clearmodifiers ctrl+v
finish_gtk
# GTK turns CR LF into LF when it reads the charset form (Wayland); the
# rest arrives as it is.
tr -d '\r' <"$table" >"$work/table-lf"
if ! cmp -s "$table" "$work/pasted" && ! cmp -s "$work/table-lf" "$work/pasted"; then
    echo "pasted text differs from the table:" >&2
    cmp "$table" "$work/pasted" >&2 || true
    exit 1
fi
echo "GTK pasted the table on $mode: $(wc -c <"$work/pasted") of $(wc -c <"$table") bytes"
