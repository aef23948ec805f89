#!/usr/bin/env bash
# Runs the delivery tests again as the ordinary user 65534: root passes every
# permission check, so only an ordinary user shows what they deny.
# Usage: run-unprivileged.sh <delivery_tests binary>
set -euo pipefail
binary=$1
if [ "$(id -u)" -ne 0 ]; then
    echo "not root: the delivery tests already ran as an ordinary user"
    exit 77
fi
run_as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)

# A copy of the binary in a folder of its own, since the build tree may not
# be reachable by that user.
work=$(mktemp -d /tmp/zelbo-unprivileged-XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
cp "$binary" "$work/delivery_tests"
mkdir "$work/tmp"
chown 65534:65534 "$work/tmp"
chmod 0700 "$work/tmp"
if ! "${run_as_nobody[@]}" test -x "$work/delivery_tests"; then
    echo "user 65534 cannot reach $work" >&2
    exit 1
fi
cd "$work"
exec "${run_as_nobody[@]}" env TMPDIR="$work/tmp" TEST_TMPDIR="$work/tmp/" ./delivery_tests
