#!/usr/bin/env bash
# Builds the release files of one commit twice and checks that they come out
# byte for byte the same: the .deb (scripts/package.sh, without the tests)
# and the Windows zip and installer (scripts/build-windows.sh --no-tests).
# The two builds differ in everything a build must not depend on: the
# folder (a longer path for the second), the umask (022, then 077), the
# time zone and the language, the time of day and, for the .deb when run as
# root, the user (the second builds as user 65534). On a difference it
# prints the first lines of diffoscope's report, keeps the whole report
# beside the builds and fails.
#
# When they agree, build-reproducible/release/ holds the files of the first
# build and SHA256SUMS, which names the commit; a published release's
# SHA256SUMS must list the same sums.
#
# The Windows builds share the static Qt and OpenSSL of the cache
# (scripts/windows-deps.sh, built first if missing), unless --second-cache
# gives the second build a cache of its own, in DIR (built there if
# missing): then the libraries of both caches are compared too.
#
# reprotest, the third part, asked for by name, has Debian's reprotest build
# the .deb twice over what the two builds above keep the same: the clock
# (faketime), the order of names in a folder (disorderfs, which needs FUSE),
# the kernel's name, address space randomisation, the number of CPUs, the
# host and domain names, the home folder and the path.
# Usage: check-reproducible.sh [--commit REV] [--second-cache DIR] [deb] [windows] [reprotest]
#   REV defaults to HEAD; without a part, deb and windows.
# Parallel jobs: CMAKE_BUILD_PARALLEL_LEVEL, default all cores.
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"
work="$repo/build-reproducible"
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

commit=HEAD
second_cache=""
parts=()
while [ $# -gt 0 ]; do
    case "$1" in
        --commit) commit="${2:?check-reproducible.sh: --commit needs a revision}"; shift 2 ;;
        --second-cache) second_cache="${2:?check-reproducible.sh: --second-cache needs a folder}"
                        shift 2 ;;
        deb | windows | reprotest) parts+=("$1"); shift ;;
        *) echo "check-reproducible.sh: unknown argument '$1' (--commit REV, --second-cache DIR, deb, windows, reprotest)" >&2
           exit 2 ;;
    esac
done
[ ${#parts[@]} -gt 0 ] || parts=(deb windows)
wants() { [[ " ${parts[*]} " == *" $1 "* ]]; }
# Absolute: the builds run in their own trees.
[ -z "$second_cache" ] || { mkdir -p "$second_cache" && second_cache="$(cd "$second_cache" && pwd)"; }

needs=(reproducible package)
! wants windows || needs+=(windows windows-gui)
! wants reprotest || needs+=(reprotest)
bash scripts/deps.sh "${needs[@]}"
commit="$(git rev-parse --verify "$commit^{commit}")"

rm -rf "$work"
mkdir -p "$work"
# The second build, as an ordinary user where the build allows it. That
# user must reach its tree: where it cannot reach this one (root's home is
# private), the second tree and its home go to a private folder of its own
# in /var/tmp, removed at the end.
other_user=()
second_base="$work"
if [ "$(id -u)" -eq 0 ]; then
    other_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    if ! "${other_user[@]}" test -x "$work"; then
        second_base="$(mktemp -d /var/tmp/zelbo-reproducible.XXXXXX)"
        trap 'rm -rf "$second_base"' EXIT
    fi
fi
home="$second_base/home"

# Two checkouts of the commit, in folders of different depth and length.
first="$work/1/zelbo"
second="$second_base/second-build-somewhere-else/zelbo"
for tree in "$first" "$second"; do
    # Copies, not hard links: the second tree changes owner below.
    git clone -q --no-hardlinks --no-checkout "$repo" "$tree"
    git -C "$tree" -c advice.detachedHead=false checkout -q "$commit"
done
echo "check-reproducible.sh: building commit $commit twice, in $first and $second"
if [ ${#other_user[@]} -gt 0 ]; then
    mkdir -p "$home"
    chown -R 65534:65534 "$second/.." "$home"
    [ "$second_base" = "$work" ] || chown 65534:65534 "$second_base"
fi

# build TREE PART: one build of PART in TREE; the first in one set of
# conditions, the second in the other.
build() {
    local tree="$1" part="$2" as=() umask=022 tz=UTC lang=C.UTF-8
    if [ "$tree" = "$second" ]; then
        umask=077 tz=Asia/Tokyo lang=C
        locale -a 2>/dev/null | grep -qix 'ja_JP.utf8' && lang=ja_JP.UTF-8
        # The Windows build reads the cache in the home of the one who runs
        # this, which another user may not enter.
        [ "$part" = windows ] || as=("${other_user[@]}")
    fi
    local log="$work/$part-$([ "$tree" = "$first" ] && echo 1 || echo 2).log"
    local command
    case "$part" in
        deb) command=(env DEB_BUILD_PROFILES=nocheck "DEB_BUILD_OPTIONS=nocheck parallel=$jobs"
                      bash scripts/package.sh) ;;
        windows) command=(bash scripts/build-windows.sh --no-tests) ;;
    esac
    echo "check-reproducible.sh: $part in $tree (umask $umask, TZ=$tz, LANG=$lang${as:+, user 65534})"
    local env=(env "TZ=$tz" "LANG=$lang" "CMAKE_BUILD_PARALLEL_LEVEL=$jobs")
    [ ${#as[@]} -eq 0 ] || env+=("HOME=$home" "TMPDIR=$home")
    if [ "$part" = windows ] && [ "$tree" = "$second" ] && [ -n "$second_cache" ]; then
        env+=("XDG_CACHE_HOME=$second_cache")
    fi
    if ! (cd "$tree" && umask "$umask" && "${as[@]}" "${env[@]}" "${command[@]}") >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "check-reproducible.sh: the $part build in $tree failed (whole log: $log)" >&2
        exit 1
    fi
}

# run_reprotest: reprotest's two builds of the .deb from the commit's files.
# Not its user variation: the second deb build above is another user's
# already, and reprotest's needs sudo and a second account set up for it.
run_reprotest() {
    local tree="$work/reprotest/zelbo" log="$work/reprotest.log"
    mkdir -p "$tree"
    git -C "$first" archive "$commit" | tar -x -C "$tree"
    if ! (cd "$tree" && dpkg-checkbuilddeps -P nocheck) >"$log" 2>&1; then
        cat "$log" >&2
        echo "check-reproducible.sh: reprotest needs the build dependencies; the deb part (or scripts/package.sh) installs them" >&2
        return 1
    fi
    echo "check-reproducible.sh: reprotest in $tree"
    if (cd "$tree" && reprotest --store-dir "$work/reprotest/out" --variations=+all,-user_group \
            --build-command "DEB_BUILD_OPTIONS='nocheck parallel=$jobs' DEB_BUILD_PROFILES=nocheck dpkg-buildpackage -b --no-sign" \
            . '../*.deb' -- null) >>"$log" 2>&1; then
        echo "check-reproducible.sh: reprotest: $(grep -m 1 '^No differences' "$log" || echo 'no differences')"
        return 0
    fi
    # Its diffoscope reports where both builds ended, else how the build failed.
    local reports=("$work"/reprotest/out/*.diffoscope.out)
    if [ -f "${reports[0]}" ]; then
        head -n 60 "${reports[@]}" >&2
    else
        tail -n 40 "$log" >&2
    fi
    echo "check-reproducible.sh: reprotest found differences or failed (whole log: $log, reports in $work/reprotest/out)" >&2
    return 1
}

# outputs TREE PART: the release files of PART, one path a line.
outputs() {
    case "$2" in
        deb) ls "$1"/build-deb/*.deb ;;
        windows) ls "$1"/build-windows/zelbo-*-windows-x64.zip "$1"/build-windows/zelbo-*-windows-x64-setup.exe ;;
    esac
}

status=0
released=()
for part in "${parts[@]}"; do
    if [ "$part" = reprotest ]; then
        run_reprotest || status=1
        continue
    fi
    build "$first" "$part"
    build "$second" "$part"
    names_first="$(outputs "$first" "$part" | xargs -n 1 basename)"
    names_second="$(outputs "$second" "$part" | xargs -n 1 basename)"
    if [ "$names_first" != "$names_second" ]; then
        echo "check-reproducible.sh: the two $part builds made different files:" >&2
        diff <(echo "$names_first") <(echo "$names_second") >&2 || true
        status=1
        continue
    fi
    for file in $(outputs "$first" "$part"); do
        name="$(basename "$file")"
        other="$(dirname "${file/#$first/$second}")/$name"
        if cmp -s "$file" "$other"; then
            echo "check-reproducible.sh: same bytes: $name $(sha256sum "$file" | cut -d' ' -f1)"
            released+=("$file")
        else
            report="$work/$name.diffoscope.txt"
            echo "check-reproducible.sh: DIFFERENT: $name (diffoscope's report: $report)" >&2
            diffoscope --text "$report" "$file" "$other" >/dev/null 2>&1 || true
            head -n 60 "$report" >&2
            status=1
        fi
    done
    [ "$part" = windows ] || continue
    # The static Qt and OpenSSL the Windows builds linked.
    cache="$(bash scripts/windows-deps.sh prefix)"
    if [ -n "$second_cache" ]; then
        bash scripts/compare-caches.sh "$cache" \
            "$(XDG_CACHE_HOME="$second_cache" bash scripts/windows-deps.sh prefix)" "$work" || status=1
    fi
done
[ $status -eq 0 ] || exit $status
[ ${#released[@]} -gt 0 ] || exit 0

# The release: the files of the first build and their sums.
release="$work/release"
mkdir -p "$release"
cp "${released[@]}" "$release/"
sums=()
! wants windows || sums+=(--windows-cache "$(basename "$cache")")
bash scripts/write-sums.sh "${sums[@]}" "$release" "$commit" \
    "zelbo $(git -C "$first" describe --always --tags), built twice alike"
echo "check-reproducible.sh: the release files are in $release:"
cat "$release/SHA256SUMS"
