#!/usr/bin/env bash
# Writes RELEASE/SHA256SUMS for the files in RELEASE: first, as comments
# (sha256sum -c skips them), the commit they were built from, how to check
# them, and the Debian release and tool versions they were built with, since
# another compiler gives other bytes; then a line for each file, by name, so
# that sha256sum -c runs in any folder holding the same files.
# Usage: write-sums.sh [--windows-cache NAME] RELEASE COMMIT DESCRIPTION
#   NAME: the static Qt and OpenSSL versions (windows-deps.sh prefix's last
#   part) when the release holds Windows files.
set -euo pipefail
windows_cache=""
if [ "${1:-}" = --windows-cache ]; then
    windows_cache="${2:?write-sums.sh: --windows-cache needs a name}"
    shift 2
fi
release="${1:?write-sums.sh: [--windows-cache NAME] RELEASE COMMIT DESCRIPTION}"
commit="${2:?write-sums.sh: [--windows-cache NAME] RELEASE COMMIT DESCRIPTION}"
description="${3:?write-sums.sh: [--windows-cache NAME] RELEASE COMMIT DESCRIPTION}"

# The packages whose work is in the release files' bytes, where installed.
toolchain=(g++-12 binutils libc6-dev libstdc++-12-dev cmake qt6-base-dev qt6-base-dev-tools
           libssl-dev libacl1-dev debhelper dpkg-dev g++-mingw-w64-x86-64-posix
           gcc-mingw-w64-x86-64-posix-runtime binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
           ninja-build nsis zip)

cd "$release"
mapfile -t files < <(find . -maxdepth 1 -type f ! -name 'SHA256SUMS*' -printf '%f\n' | LC_ALL=C sort)
if [ ${#files[@]} -eq 0 ]; then
    echo "write-sums.sh: no release files in $release" >&2
    exit 1
fi
{
    echo "# $description from commit $commit"
    echo "# Check: git checkout $commit && bash scripts/check-reproducible.sh, then sha256sum -c this file in build-reproducible/release/"
    echo "# Built on $(. /etc/os-release && echo "$PRETTY_NAME") with:"
    # (sort -u: a library of two architectures is listed twice.)
    { dpkg-query -W -f='#   ${Package} ${Version}\n' "${toolchain[@]}" 2>/dev/null || true; } | sort -u
    [ -z "$windows_cache" ] ||
        echo "#   static qtbase and libcrypto from Debian's sources, $windows_cache (windows-deps.sh)"
    sha256sum -- "${files[@]}"
} >SHA256SUMS.tmp
mv SHA256SUMS.tmp SHA256SUMS
