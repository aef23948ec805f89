#!/usr/bin/env bash
# Runs a test binary again as the ordinary user 65534: root passes every
# permission check, so only an ordinary user shows what they deny. The binary
# runs from a copy in a folder of its own, since the build tree may not be
# reachable by that user.
# Usage: run-unprivileged.sh <test binary> [test arguments...]
set -euo pipefail
binary=$1
shift
name=$(basename "$binary")
if [ "$(id -u)" -ne 0 ]; then
    echo "not root: $name already ran as an ordinary user"
    exit 77
fi
run_as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)

work=$(mktemp -d "/tmp/zelbo-$name-XXXXXX")
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
cp "$binary" "$work/$name"
mkdir "$work/tmp"
chown 65534:65534 "$work/tmp"
chmod 0700 "$work/tmp"
if ! "${run_as_nobody[@]}" test -x "$work/$name"; then
    echo "user 65534 cannot reach $work" >&2
    exit 1
fi
cd "$work"
"${run_as_nobody[@]}" env TMPDIR="$work/tmp" TEST_TMPDIR="$work/tmp/" "./$name" "$@"
