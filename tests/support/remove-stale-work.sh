#!/usr/bin/env bash
# Removes the work folders of display tests whose script has ended without
# removing them: a kill -9 (ctest's own timeout) runs no trap. A folder is
# stale when the process it names is gone or is another one by now (its
# start time differs). The processes the script started (Xvfb, the program,
# a clipboard manager, its watchdog) are ended first, each only while its
# start time still matches the note. Folders of other users, of running
# scripts, and any without that note (one being made this instant) stay.
# Fails when a stale folder cannot be removed.
# Usage: remove-stale-work.sh
set -euo pipefail
removed=0
# running PID START: PID is the process that started at START (field 22 of
# its stat) and has not ended; a zombie nobody has reaped yet has ended.
running() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [ "${stat%% *}" != Z ] && [ "$(echo "$stat" | cut -d' ' -f20)" = "$2" ]
}
for folder in /tmp/zelbo-display-*; do
    [ -d "$folder" ] && [ -O "$folder" ] || continue
    pid= started=
    [ -r "$folder/.owner" ] && read -r pid started <"$folder/.owner" || continue
    ! running "$pid" "$started" || continue
    if [ -r "$folder/.pids" ]; then
        while read -r pid started; do
            ! running "$pid" "$started" || kill -TERM "$pid" 2>/dev/null || true
        done <"$folder/.pids"
    fi
    rm -rf "$folder"
    removed=$((removed + 1))
done
echo "removed $removed stale work folders"
