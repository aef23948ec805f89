#!/usr/bin/env bash
# Prints the time every stamp of a release carries, as seconds since 1970
# (SOURCE_DATE_EPOCH): the one already set, else the time of the commit the
# tree is checked out at, else, in a tree without git, debian/changelog's.
# A release built twice from one commit thus carries the same stamps.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
# Only this tree's own history counts, not a repository it was unpacked into.
# Git ignores a repository another user owns (a root build of a user's
# checkout) unless told it is safe: that must not turn the commit's time
# into the changelog's.
elif here=$(pwd -P) && command -v git >/dev/null &&
     [ "$(git -c safe.directory="$here" rev-parse --show-toplevel 2>/dev/null)" = "$here" ]; then
    git -c safe.directory="$here" log -1 --format=%ct
else
    dpkg-parsechangelog -S Timestamp
fi
