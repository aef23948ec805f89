#!/usr/bin/env bash
# Builds the Debian package from a clean copy of the tree in build-deb/ and
# checks it with lintian. Installs the packaging tools and the build
# dependencies of debian/control when missing, which needs root or sudo; as
# an ordinary user without sudo it prints the command for root instead.
#
# By default the build runs the whole test suite (dh_auto_test), so it also
# needs the test-only build dependencies (GoogleTest, the desktop-file and
# AppStream validators, groff). Debian's two switches leave that out:
#   DEB_BUILD_OPTIONS=nocheck   the tests are not built or run, but the
#                               test-only build dependencies are still
#                               required, as Debian's policy has it
#   DEB_BUILD_PROFILES=nocheck  the build profile: the dependencies marked
#                               <!nocheck> in debian/control are neither
#                               installed nor required, and no tests run
# Both together are the usual way:
#   DEB_BUILD_PROFILES=nocheck DEB_BUILD_OPTIONS=nocheck bash scripts/package.sh
# Usage: package.sh   (the .deb files end up in build-deb/)
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-deb

bash scripts/deps.sh package
# Build profiles are a blank-separated list for dpkg, a comma-separated one for apt.
profiles=${DEB_BUILD_PROFILES:-}
apt_profiles=()
[ -z "$profiles" ] || apt_profiles=(-P "${profiles// /,}")
if ! dpkg-checkbuilddeps >/dev/null 2>&1; then
    if [ "$(id -u)" -eq 0 ]; then
        sudo=()
    elif command -v sudo >/dev/null; then
        sudo=(sudo)
    else
        {
            echo "package.sh: build dependencies are missing:"
            dpkg-checkbuilddeps 2>&1 | sed 's/^dpkg-checkbuilddeps: error: /    /' || true
            echo "Install them as root, then run this command again:"
            echo "    apt-get build-dep -y --no-install-recommends ${apt_profiles[*]} $PWD"
        } >&2
        exit 1
    fi
    echo "package.sh: installing the build dependencies of debian/control${profiles:+ (profiles: $profiles)}"
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 build-dep \
        -y -qq --no-install-recommends "${apt_profiles[@]}" ./
fi

# Every stamp in the package (file times, dpkg-deb's) from the commit, so
# the same commit gives the same bytes (scripts/check-reproducible.sh).
SOURCE_DATE_EPOCH="$(bash scripts/source-date.sh)"
export SOURCE_DATE_EPOCH
version=$(dpkg-parsechangelog -S Version)
source="$out/zelbo-${version%-*}"
rm -rf "$out"
mkdir -p "$source"
# A copy without build trees or version control, so nothing stale gets in.
tar -c --exclude-vcs --exclude='./build*' --exclude='./obj-*' -f - . | tar -x -C "$source"
# dpkg-buildpackage reads DEB_BUILD_OPTIONS and DEB_BUILD_PROFILES itself.
(cd "$source" && dpkg-buildpackage -us -uc -b)

lintian --info --display-info "$out"/zelbo_*.changes
ls -l "$out"/*.deb
