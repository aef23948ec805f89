#!/usr/bin/env bash
# What a display script killed with -9 leaves (its work folder, the programs
# it started) is gone after remove-stale-work.sh, and only that: a running
# script's folder and programs stay.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
notes=$(mktemp -d)
killed_script= living_script= killed_child= living_child=
trap 'kill $killed_child $living_child 2>/dev/null; kill -HUP $living_script 2>/dev/null; wait; rm -rf "$notes"' EXIT
# A display script in miniature: its folder, a program it owns, then it waits.
session='source "$1/display-session.sh"; sleep 300 & own $!; echo "$work $!" >"$2"; wait'
bash -c "$session" _ "$here" "$notes/killed" </dev/null >/dev/null 2>&1 &
killed_script=$!
bash -c "$session" _ "$here" "$notes/living" </dev/null >/dev/null 2>&1 &
living_script=$!
for note in killed living; do
    tries=0
    until [ -s "$notes/$note" ]; do
        tries=$((tries + 1))
        [ $tries -lt 600 ] || { echo "the $note session did not start" >&2; exit 1; }
        sleep 0.1
    done
done
read -r killed_work killed_child <"$notes/killed"
read -r living_work living_child <"$notes/living"
kill -KILL "$killed_script"
wait "$killed_script" 2>/dev/null || true

bash "$here/../support/remove-stale-work.sh"
# Ended: gone, or a zombie that nobody has reaped yet (its parent was the
# killed script).
running() { [ -e "/proc/$1" ] && ! grep -q '^[0-9]* (.*) Z ' "/proc/$1/stat" 2>/dev/null; }
failed=0
[ ! -e "$killed_work" ] || { echo "the killed script's folder stayed: $killed_work"; failed=1; }
! running "$killed_child" || { echo "the killed script's program still runs"; failed=1; }
[ -d "$living_work" ] || { echo "a running script's folder went: $living_work"; failed=1; }
running "$living_child" || { echo "a running script's program was ended"; failed=1; }
exit $failed
