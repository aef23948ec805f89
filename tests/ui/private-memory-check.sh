#!/usr/bin/env bash
# The running program keeps its table to itself: it makes a table of
# 2000 x 3000 on Xvfb, driven by the keyboard, and while its save dialog is
# open its table lies in a mapping marked "dd" (not dumped) in
# /proc/PID/smaps; run as user 65534 its /proc/PID files belong to root,
# which is what not dumpable means. The save then works, and so did the
# memory check before the table was made. zelbo-cli, stopped by a pipe
# nobody reads, shows the same of its chunk buffers. As root, and again as user
# 65534. The machine's core pattern is not touched. An ordinary user may not
# read a process's smaps once it is not dumpable, its own included: run so,
# the rest is checked and the script skips with that reason.
# Usage: private-memory-check.sh <zelbo> <ReadMe.txt> <zelbo-cli>
# Exit 77 (skipped) with the reason when a tool is missing.
set -euo pipefail
program=$1
readme=$2
cli=$3
source "$(dirname "$0")/display-session.sh"
need Xvfb xvfb
need xdotool xdotool
start_xvfb

# The program beside its ReadMe.txt, where every user can reach it.
mkdir "$work/bin"
cp "$program" "$readme" "$cli" "$work/bin/"

# Only root reads the smaps of a process that is not dumpable.
reads_maps=0
[ "$(id -u)" != 0 ] || reads_maps=1

rows=3000 columns=2000
length=$((rows * columns + 2 * (rows - 1)))

# A mapping marked dd and at least as large as $2 bytes (the table's).
mapping_not_dumped() {
    awk -v need=$(($2 / 1024)) '
        /^[0-9a-f]+-[0-9a-f]+ / { size = 0 }
        /^Size:/ { size = $2 }
        /^VmFlags:/ { if (size >= need && (" " $0 " ") ~ / dd /) found = 1 }
        END { exit !found }' "/proc/$1/smaps"
}

# A shown window of process $1 other than window $2, in dialog.
dialog_shown() {
    dialog=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | grep -vx "$2" | head -n 1)
    [ -n "$dialog" ]
}

run_as() {
    local user=$1
    enter_user "$user"
    env HOME="$home" XDG_RUNTIME_DIR="$home" "${as[@]}" "$work/bin/$(basename "$program")" \
        >"$home/out.log" 2>&1 &
    local pid=$!
    own $pid
    await_window --name '^乱数表作成$' || exit 1
    local main=$window
    focus "$main" || exit 1
    # From 半角数字 to the line count, then to the column count, then back
    # to 作成; each number field selects its text when tabbed into.
    xdotool key --delay 20 $(printf 'Tab %.0s' $(seq 31))
    xdotool type --delay 20 "$rows"
    xdotool key --delay 20 $(printf 'Tab %.0s' $(seq 6))
    xdotool type --delay 20 "$columns"
    xdotool key --delay 20 shift+Tab shift+Tab space
    # The table is in the view before the save dialog asks for a file.
    if [ $reads_maps = 1 ]; then
        if ! await mapping_not_dumped "$pid" "$length"; then
            echo "user $user: no mapping of the table's size marked dd:" >&2
            grep -E '^[0-9a-f]+-|^Size|^VmFlags' "/proc/$pid/smaps" | paste - - - | sort -k3 -n | tail -5 >&2
            cat "$home/out.log" >&2
            exit 1
        fi
        echo "user $user: the table's mapping is marked dd"
    fi
    if [ "$user" != 0 ]; then
        owner=$(stat -c %u "/proc/$pid/status")
        [ "$owner" = 0 ] || { echo "user $user: the program is dumpable" >&2; exit 1; }
        echo "user $user: not dumpable (/proc/$pid belongs to root)"
    fi
    # The save dialog's name field gets the keyboard. With no window manager
    # the dialog's own request for the focus can lose to the older one
    # xdotool made above, so once the dialog is up it is given the focus.
    if ! await dialog_shown "$pid" "$main"; then
        echo "user $user: no save dialog came up" >&2
        cat "$home/out.log" >&2
        exit 1
    fi
    focus "$dialog" || exit 1
    xdotool type --delay 10 "$home/table.txt"
    xdotool key Return
    if ! await test -s "$home/table.txt" || ! await test "$(stat -c %s "$home/table.txt")" = "$length"; then
        echo "user $user: the save did not write the table" >&2
        cat "$home/out.log" >&2
        exit 1
    fi
    echo "user $user: saved $length bytes"
    kill "$pid"

    # zelbo-cli fills its chunk buffers and waits on the pipe that nobody
    # reads.
    mkfifo "$home/pipe"
    "${as[@]}" "$work/bin/$(basename "$cli")" -c 1000 -r 1000000 >"$home/pipe" &
    pid=$!
    own $pid
    exec 5<>"$home/pipe"
    if [ $reads_maps = 1 ] && ! await mapping_not_dumped "$pid" $((256 << 10)); then
        echo "user $user: zelbo-cli has no buffer marked dd" >&2
        exit 1
    fi
    # Once table bytes reach the pipe, the program that holds them is not
    # dumpable.
    echo "zelbo-cli's first byte in the pipe" >"$work/.doing"
    dd bs=1 count=1 <&5 >/dev/null 2>&1
    if [ "$user" != 0 ] && [ "$(stat -c %u "/proc/$pid/status")" != 0 ]; then
        echo "user $user: zelbo-cli is dumpable" >&2
        exit 1
    fi
    [ $reads_maps = 0 ] || echo "user $user: zelbo-cli's buffers are marked dd"
    [ "$user" = 0 ] || echo "user $user: zelbo-cli is not dumpable"
    kill "$pid"
    exec 5>&-
}

run_as "$(id -u)"
if [ "$(id -u)" = 0 ]; then
    run_as 65534
else
    skip "the check of the table's mappings reads /proc/PID/smaps of a process that is not dumpable, which only root may; as user $(id -u) the rest passed"
fi
