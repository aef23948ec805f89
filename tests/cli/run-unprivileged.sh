#!/usr/bin/env bash
# Runs the command-line tests again as the ordinary user 65534: root passes
# every permission check, so only an ordinary user shows what they deny. The
# tests that start the built program stay out: the build tree may not be
# reachable by that user, and they check no permission.
# Usage: run-unprivileged.sh <cli_tests binary>
set -euo pipefail
binary=$1
if [ "$(id -u)" -ne 0 ]; then
    echo "not root: the command-line tests already ran as an ordinary user"
    exit 77
fi
run_as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)

work=$(mktemp -d /tmp/zelbo-cli-unprivileged-XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
cp "$binary" "$work/cli_tests"
mkdir "$work/tmp"
chown 65534:65534 "$work/tmp"
chmod 0700 "$work/tmp"
cd "$work"
"${run_as_nobody[@]}" env TMPDIR="$work/tmp" TEST_TMPDIR="$work/tmp/" ./cli_tests \
    --gtest_filter='-CliProgramTest.*'
