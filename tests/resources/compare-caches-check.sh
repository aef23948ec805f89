#!/usr/bin/env bash
# scripts/compare-caches.sh passes two caches whose libraries agree, even
# where the text files that name their folders differ, and fails on a
# library changed, missing or added, and on a cache with none.
# Usage: compare-caches-check.sh <scripts/compare-caches.sh>
set -euo pipefail
script="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# cache DIR: a small cache as windows-deps.sh lays it out, with a .prl that
# names DIR as Qt's does.
cache() {
    mkdir -p "$1/openssl/lib" "$1/qt/lib/objects-Release/Widgets_resources_1/.rcc"
    printf '!<arch>\ncrypto' >"$1/openssl/lib/libcrypto.a"
    printf '!<arch>\ncore' >"$1/qt/lib/libQt6Core.a"
    printf 'style resources' >"$1/qt/lib/objects-Release/Widgets_resources_1/.rcc/qrc_qstyle.cpp.obj"
    echo "QMAKE_PRL_BUILD_DIR = $1/qt-build" >"$1/qt/lib/Qt6Core.prl"
}

failed=0
# expect WHAT STATUS TEXT: compare-caches.sh on $work/a and $work/b exits
# with STATUS and says TEXT.
expect() {
    local what=$1 status=$2 text=$3 got=0 out
    out=$(bash "$script" "$work/a" "$work/b" "$work/reports" 2>&1) || got=$?
    if [ "$got" -eq "$status" ] && [[ "$out" == *"$text"* ]]; then
        echo "ok: $what"
    else
        echo "FAILED: $what: exit $got, not $status, or no \"$text\" in:"
        echo "$out" | sed 's/^/    /'
        failed=1
    fi
}
reset() { rm -rf "$work/a" "$work/b" "$work/reports"; mkdir -p "$work/reports"; cache "$work/a"; cache "$work/b"; }

reset
expect "the same libraries, their folders' names apart" 0 "same bytes in both caches: 3 libraries"
reset
printf 'style resources, built at 12:00' >"$work/b/qt/lib/objects-Release/Widgets_resources_1/.rcc/qrc_qstyle.cpp.obj"
expect "a changed object file" 1 "DIFFERENT in the caches: qt/lib/objects-Release/Widgets_resources_1/.rcc/qrc_qstyle.cpp.obj"
reset
printf '!<arch>\ncrypto ' >"$work/b/openssl/lib/libcrypto.a"
expect "a changed archive" 1 "DIFFERENT in the caches: openssl/lib/libcrypto.a"
reset
rm "$work/b/qt/lib/libQt6Core.a"
expect "a library missing from the second" 1 "hold different libraries"
reset
cp "$work/b/qt/lib/libQt6Core.a" "$work/b/qt/lib/libQt6Gui.a"
expect "a library only in the second" 1 "hold different libraries"
reset
find "$work/a" -name '*.a' -delete -o -name '*.obj' -delete
expect "a cache without libraries" 1 "no libraries in the cache"
exit $failed
