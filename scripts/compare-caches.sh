#!/usr/bin/env bash
# Compares the static libraries of two Windows caches (windows-deps.sh
# prefix of two builders), by name and bytes. Only the libraries: a few text
# files for qmake and for building further Qt modules (.prl, .pri,
# target_qt.conf, qt.toolchain.cmake, QtBuildInternalsExtra.cmake) name the
# cache's own folder or the tree that built it, and zelbo's build reads none
# of them. On a difference it prints the first lines of diffoscope's report
# on the first pair that differs (kept in REPORTS) and exits with 1.
# Usage: compare-caches.sh CACHE OTHER-CACHE REPORTS
set -euo pipefail
one="${1:?compare-caches.sh: CACHE OTHER-CACHE REPORTS}"
two="${2:?compare-caches.sh: CACHE OTHER-CACHE REPORTS}"
reports="${3:?compare-caches.sh: CACHE OTHER-CACHE REPORTS}"

libraries() {
    (cd "$1" && find openssl qt -type f \( -name '*.a' -o -name '*.obj' \) | LC_ALL=C sort)
}

mapfile -t list < <(libraries "$one")
if [ ${#list[@]} -eq 0 ]; then
    echo "compare-caches.sh: no libraries in the cache $one" >&2
    exit 1
fi
if ! diff <(printf '%s\n' "${list[@]}") <(libraries "$two") >&2; then
    echo "compare-caches.sh: the two caches hold different libraries ($one, $two)" >&2
    exit 1
fi
for name in "${list[@]}"; do
    cmp -s "$one/$name" "$two/$name" && continue
    echo "compare-caches.sh: DIFFERENT in the caches: $name" >&2
    if command -v diffoscope >/dev/null; then
        report="$reports/cache-$(basename "$name").diffoscope.txt"
        diffoscope --text "$report" "$one/$name" "$two/$name" >/dev/null 2>&1 || true
        head -n 60 "$report" >&2
        echo "compare-caches.sh: diffoscope's whole report: $report" >&2
    fi
    exit 1
done
echo "compare-caches.sh: same bytes in both caches: ${#list[@]} libraries of $one and $two"
