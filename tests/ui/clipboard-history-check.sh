#!/usr/bin/env bash
# A clipboard history on X11: CopyQ, as Debian ships it, keeps a text that
# xclip copies, but not the table the real program puts on the clipboard,
# which the clipboard still holds. On Xvfb, with a CopyQ of its own (settings,
# history and socket in the work folder).
# Usage: clipboard-history-check.sh <zelbo>
# Exit 77 (skipped) with the reason when a tool is missing.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/display-session.sh"
need Xvfb xvfb
need xdotool xdotool
need xclip xclip
need copyq copyq

start_xvfb
enter_user "$(id -u)"
export HOME="$home" XDG_RUNTIME_DIR="$home" XDG_CONFIG_HOME="$home/.config"
export XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# CopyQ's log says when its monitor has looked at the clipboard and how it
# took each change (own, foreign or hidden): the states to wait for.
export COPYQ_LOG_LEVEL=DEBUG COPYQ_LOG_FILE="$work/copyq.log"
# In a process group of its own, with its monitor and script processes,
# which write to the log until they end: the work folder goes after them.
setsid copyq >"$work/copyq.out" 2>&1 &
copyq_pid=$!
own $copyq_pid
stop_copyq() {
    copyq exit >/dev/null 2>&1 || kill -- -"$copyq_pid" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 -- -"$copyq_pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL -- -"$copyq_pid" 2>/dev/null || true
}
trap 'stop_copyq; cleanup' EXIT
# The clipboard of a new display is empty: the monitor's first look finds
# nothing new. What is copied before that look, CopyQ takes as there already.
if ! await grep -qs 'monitorClipboard.*Ignoring unchanged clipboard' "$COPYQ_LOG_FILE"; then
    cat "$work/copyq.out" >&2
    exit 1
fi
copyq config check_clipboard true >/dev/null

# kept FILE: whether an item of CopyQ's clipboard tab holds the bytes of FILE.
kept() {
    local i count
    count=$(copyq count) || return 1
    for ((i = 0; i < count; i++)); do
        copyq read "$i" >"$home/item" && cmp -s "$home/item" "$1" && return 0
    done
    return 1
}

# The control: a text copied by xclip reaches the history.
printf 'copied by xclip %s' "$$" >"$home/plain"
xclip -quiet -selection clipboard -i "$home/plain" >/dev/null 2>&1 &
own $!
if ! await kept "$home/plain"; then
    echo "CopyQ keeps nothing, not even a text xclip copied:" >&2
    cat "$work/copyq.out" >&2
    exit 1
fi
echo "CopyQ keeps what xclip copied"
items=$(copyq count)

"$program" >"$work/zelbo.log" 2>&1 &
zelbo_pid=$!
own $zelbo_pid
await_window --name '^乱数表作成$' || exit 1
focus "$window" || exit 1
seen=$(wc -l <"$COPYQ_LOG_FILE")
table_to_clipboard "$zelbo_pid" || { cat "$work/zelbo.log" >&2; exit 1; }
# The table stays in the home, which only its user can read.
xclip -selection clipboard -o >"$home/table"
[ -s "$home/table" ] || { echo "no table on the clipboard" >&2; exit 1; }

# took: how CopyQ's monitor took the first change of the clipboard after the
# window was focused (the table's).
took() {
    tail -n +"$((seen + 1))" "$COPYQ_LOG_FILE" |
        grep -o 'onMonitorClipboardChanged: [a-z]* clipboard' | awk 'NR == 1 { print $2 }'
}
await took >/dev/null || exit 1
failed=0
if [ "$(took)" != hidden ]; then
    echo "CopyQ took the table as $(took) data, not hidden" >&2
    failed=1
fi
# Hidden data is never stored; foreign data is, by the script the monitor
# then starts.
[ "$(took)" != foreign ] || await kept "$home/table" || true
if kept "$home/table" || [ "$(copyq count)" != "$items" ]; then
    echo "CopyQ keeps the table in its history ($(copyq count) items, $items before it)" >&2
    failed=1
else
    echo "CopyQ's history leaves the table out ($items items)"
fi
xclip -selection clipboard -o >"$home/pasted"
if ! cmp -s "$home/pasted" "$home/table"; then
    echo "the clipboard no longer holds the table" >&2
    failed=1
fi
exit $failed
