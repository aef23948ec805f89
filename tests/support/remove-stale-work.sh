#!/usr/bin/env bash
# Removes the work folders of display tests whose script has ended without
# removing them: a kill -9 (ctest's own timeout) runs no trap. A folder is
# stale when the process it names is gone or is another one by now (its
# start time differs). Folders of other users, of running scripts, and any
# without that note (one being made this instant) stay.
# Fails when a stale folder cannot be removed.
# Usage: remove-stale-work.sh
set -euo pipefail
removed=0
for folder in /tmp/zelbo-display-*; do
    [ -d "$folder" ] && [ -O "$folder" ] || continue
    pid= started=
    [ -r "$folder/.owner" ] && read -r pid started <"$folder/.owner" || continue
    [ "$(cut -d' ' -f22 "/proc/$pid/stat" 2>/dev/null)" != "$started" ] || continue
    rm -rf "$folder"
    removed=$((removed + 1))
done
echo "removed $removed stale work folders"
