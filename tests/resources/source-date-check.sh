#!/usr/bin/env bash
# scripts/source-date.sh gives the stamp a release carries: SOURCE_DATE_EPOCH
# when set, else the checked-out commit's time, also for root building a
# checkout another user owns (git ignores such a repository unless told),
# else, in a tree without git, debian/changelog's.
# Usage: source-date-check.sh <scripts/source-date.sh>
set -euo pipefail
# A release build sets it for everything it runs, this test included.
unset SOURCE_DATE_EPOCH
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
mkdir -p "$tree/scripts" "$tree/debian"
cp "$1" "$tree/scripts/source-date.sh"
cat >"$tree/debian/changelog" <<'CHANGELOG'
zelbo (1.0.0-1) unstable; urgency=medium

  * A release.

 -- Zelbo Developers <zelbo@example.org>  Wed, 16 Dec 2026 18:00:00 +0000
CHANGELOG
failed=0
expect() { # expect WHAT SECONDS [COMMAND PREFIX...]
    local what=$1 seconds=$2 got
    shift 2
    got=$("$@" bash "$tree/scripts/source-date.sh" 2>&1) || true
    if [ "$got" = "$seconds" ]; then echo "ok: $what"; else echo "FAILED: $what: $got, not $seconds"; failed=1; fi
}
changelog=$(date -d 'Wed, 16 Dec 2026 18:00:00 +0000' +%s)
if command -v dpkg-parsechangelog >/dev/null; then
    expect "without git, the changelog's time" "$changelog"
fi
# A tree from the source archive needs no git, nor does the build.
if ! command -v git >/dev/null; then
    [ $failed -eq 0 ] || exit 1
    echo "skipped: git is missing (apt-get install git), so only the changelog case ran"
    exit 77
fi
git -C "$tree" init -q
git -C "$tree" add -A
GIT_COMMITTER_DATE=@1797000000 GIT_AUTHOR_DATE=@1796000000 \
    git -C "$tree" -c user.name=t -c user.email=t@example.org commit -q -m release
expect "the commit's time" 1797000000
expect "SOURCE_DATE_EPOCH first" 1700000000 env SOURCE_DATE_EPOCH=1700000000
if [ "$(id -u)" -eq 0 ]; then
    chmod 0755 "$work"
    chown -R 65534:65534 "$tree"
    expect "root in another user's checkout, the commit's time" 1797000000
    expect "that user in it" 1797000000 setpriv --reuid=65534 --regid=65534 --clear-groups
fi
exit $failed
