#!/usr/bin/env bash
# A clipboard manager on X11: the program, closed with a table on the
# clipboard while a manager that never answers owns CLIPBOARD_MANAGER, ends
# without waiting to hand the table over. On Xvfb, with the real program.
# Usage: clipboard-manager-check.sh <zelbo>
# Exit 77 (skipped) with the reason when a tool is missing.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/display-session.sh"
need Xvfb xvfb
need xdotool xdotool
need xclip xclip
/usr/bin/python3 -c 'import gi; gi.require_version("Gtk", "3.0")' 2>/dev/null ||
    skip "GTK for Python is missing (apt-get install python3-gi gir1.2-gtk-3.0)"

start_xvfb
enter_user "$(id -u)"
export HOME="$home" XDG_RUNTIME_DIR="$home" XDG_CONFIG_HOME="$home/.config"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
failed=0

/usr/bin/python3 - >"$work/manager.log" 2>&1 <<'EOF' &
import time
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk
Gtk.init()
# Owning CLIPBOARD_MANAGER is all a program needs to be asked for the
# clipboard at exit; this one then stops answering anything.
Gtk.Clipboard.get(Gdk.Atom.intern("CLIPBOARD_MANAGER", False)).set_text("manager", -1)
while Gtk.events_pending():
    Gtk.main_iteration()
print("ready", flush=True)
time.sleep(3600)
EOF
own $!
await grep -qx ready "$work/manager.log" || { cat "$work/manager.log" >&2; exit 1; }

"$program" >"$work/zelbo.log" 2>&1 &
zelbo_pid=$!
own $zelbo_pid
await_window --name '^乱数表作成$' || exit 1
focus "$window" || exit 1
table_to_clipboard "$zelbo_pid" || { cat "$work/zelbo.log" >&2; exit 1; }
[ "$(xclip -selection clipboard -o)" != "" ] || { echo "no table on the clipboard" >&2; exit 1; }
focus "$window" || exit 1
started=$(date +%s%N)
xdotool key --delay 50 alt+f x
# Qt waits 5 s for a manager that does not answer: a program still there
# after 4 s waits for it. The second left is for a busy machine, where an
# ordinary exit can take more than a moment.
while kill -0 "$zelbo_pid" 2>/dev/null && [ $((($(date +%s%N) - started) / 1000000)) -lt 4000 ]; do
    sleep 0.1
done
if kill -0 "$zelbo_pid" 2>/dev/null; then
    echo "zelbo still runs 4 s after its window closed: it waits for the clipboard manager" >&2
    failed=1
else
    echo "zelbo ended $((($(date +%s%N) - started) / 1000000)) ms after Alt+F X"
fi
exit $failed
