#!/usr/bin/env bash
# Builds the Debian package from a clean copy of the tree in build-deb/ and
# checks it with lintian. Installs the packaging tools and the build
# dependencies of debian/control when missing (root or sudo).
# Usage: package.sh   (the .deb files end up in build-deb/)
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-deb

bash scripts/deps.sh package
if ! dpkg-checkbuilddeps >/dev/null 2>&1; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get build-dep -y -qq --no-install-recommends ./
fi

version=$(dpkg-parsechangelog -S Version)
source="$out/zelbo-${version%-*}"
rm -rf "$out"
mkdir -p "$source"
# A copy without build trees or version control, so nothing stale gets in.
tar -c --exclude-vcs --exclude='./build*' --exclude='./obj-*' -f - . | tar -x -C "$source"
(cd "$source" && dpkg-buildpackage -us -uc -b)

lintian --info --display-info "$out"/zelbo_*.changes
ls -l "$out"/*.deb
