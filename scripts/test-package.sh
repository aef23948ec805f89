#!/usr/bin/env bash
# Installs the package from build-deb/ (scripts/package.sh) into a fresh
# Debian 12 chroot, starts the installed program under xvfb-run -a and checks
# that its main window comes up without the start-up error box (it found its
# ReadMe.txt); then the same without ReadMe.txt must show the error box, so
# the check can tell the two apart. It does so twice: installed without the
# package's Recommends, then with them (the Japanese fonts, Qt's
# translations), taking a screenshot of the main window each time; finally
# it removes the package and checks nothing of it is left.
#
# Needs root (chroot, mounts) and the network (apt). The minbase chroot is
# made once with debootstrap and kept as a tarball of about 200 MB.
# Usage: test-package.sh
# Environment:
#   ZELBO_MIRROR        the Debian mirror for debootstrap and apt
#                       (default http://deb.debian.org/debian)
#   ZELBO_CHROOT_CACHE  the tarball of the chroot (default
#                       ${XDG_CACHE_HOME:-~/.cache}/zelbo/bookworm-minbase.tar);
#                       delete it to make a fresh one or to free the space
# The screenshots end up in build-deb/test-package-*.png (or .xwd when
# ImageMagick's convert is not installed; xwud -in FILE shows those).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
    echo "test-package.sh: needs root for the chroot" >&2
    exit 1
fi
arch=$(dpkg --print-architecture)
deb=$(ls build-deb/zelbo_*_"$arch".deb 2>/dev/null | head -n 1)
if [ -z "$deb" ]; then
    echo "test-package.sh: no build-deb/zelbo_*_$arch.deb; run scripts/package.sh first" >&2
    exit 1
fi
mirror=${ZELBO_MIRROR:-http://deb.debian.org/debian}
cache=${ZELBO_CHROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zelbo/bookworm-minbase.tar}

if [ ! -f "$cache" ]; then
    bash scripts/deps.sh chroot
    fresh=$(mktemp -d /tmp/zelbo-debootstrap-XXXXXX)
    debootstrap --variant=minbase bookworm "$fresh" "$mirror"
    mkdir -p "$(dirname "$cache")"
    tar -C "$fresh" -cf "$cache.part" . && mv "$cache.part" "$cache"
    rm -rf --one-file-system "$fresh"
fi
echo "== chroot from $cache ($(du -h "$cache" | cut -f1); delete it to free the space)"

root=$(mktemp -d /tmp/zelbo-chroot-XXXXXX)
cleanup() {
    umount -R "$root/dev" 2>/dev/null || true
    umount "$root/proc" 2>/dev/null || true
    # Never into a mount that is still there, such as the host's /dev.
    rm -rf --one-file-system "$root"
}
trap cleanup EXIT
tar -C "$root" -xf "$cache"
mount -t proc proc "$root/proc"
# /dev with its submounts: apt and dpkg log through a terminal in /dev/pts,
# Qt needs /dev/shm. A slave, so that unmounting them here leaves the host's.
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# No services start in the chroot, and invoke-rc.d says nothing about it.
printf '#!/bin/sh\nexit 101\n' > "$root/usr/sbin/policy-rc.d"
chmod 0755 "$root/usr/sbin/policy-rc.d"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"; }

# Prints the width of every shown window titled 乱数表作成, once one is up,
# and saves a picture of the first in /tmp/shot.xwd.
cat > "$root/tmp/probe.sh" <<'PROBE'
#!/bin/sh
title='"乱数表作成"'
zelbo 2>/dev/null & pid=$!
tries=0
while [ $tries -lt 120 ] && ! xwininfo -root -tree | grep -q "$title"; do
    sleep 0.5
    tries=$((tries + 1))
done
sleep 2
for id in $(xwininfo -root -tree | grep "$title" | awk '{ print $1 }'); do
    xwininfo -id "$id" | awk '/Width:/ { w = $2 } /Map State: IsViewable/ { print "window", w }'
    [ -f /tmp/shot.xwd ] || xwd -silent -id "$id" -out /tmp/shot.xwd
done
kill $pid
PROBE

apt=(apt-get -o DPkg::Lock::Timeout=600 -o Dpkg::Use-Pty=0)
name=$(basename "$deb")
echo "== apt-get install --no-install-recommends $name xvfb xauth x11-utils x11-apps fontconfig"
in_root "${apt[@]}" update -qq
in_root "${apt[@]}" install -y -qq --no-install-recommends "/tmp/$name" \
    xvfb xauth x11-utils x11-apps fontconfig >/dev/null
in_root dpkg -s zelbo | grep -E '^(Version|Depends|Recommends):'
status=0

echo "== zelbo-cli's man pages and bash completion"
for path in /usr/share/man/man1/zelbo-cli.1.gz /usr/share/man/ja/man1/zelbo-cli.1.gz \
            /usr/share/bash-completion/completions/zelbo-cli; do
    if [ -f "$root$path" ]; then
        echo "ok: $path"
    else
        echo "FAIL: $path not installed" >&2
        status=1
    fi
done
if in_root bash -c 'source /usr/share/bash-completion/completions/zelbo-cli &&
        COMP_WORDS=(zelbo-cli --each) COMP_CWORD=1 && _zelbo_cli &&
        [ "${COMPREPLY[*]}" = --each-class ]'; then
    echo "ok: the installed completion completes --each"
else
    echo "FAIL: the installed completion does not complete --each" >&2
    status=1
fi

# The first of each group of alternatives.
recommends=$(in_root dpkg-query -W -f='${Recommends}' zelbo | tr ',' '\n' |
             sed 's/([^)]*)//g; s/|.*//' | xargs)

windows() { in_root xvfb-run -a -s '-screen 0 1280x800x24' sh /tmp/probe.sh; }
# expect_one_window TEST WHAT: the program shows one window at start, whose
# width passes the test ("-ge 500" for the main window, "-lt 500" for the box).
expect_one_window() {
    local shown
    shown=$(windows)
    echo "$shown"
    # shellcheck disable=SC2086
    if [ "$(echo "$shown" | wc -l)" -eq 1 ] && [ "$(echo "$shown" | awk '{ print $2 }')" $1 ]; then
        echo "ok: $2"
    else
        echo "FAIL: expected $2" >&2
        status=1
    fi
}
# check_start HOW: both starts, and the main window's picture kept as
# build-deb/test-package-HOW.png.
check_start() {
    echo "== start with ReadMe.txt ($1)"
    rm -f "$root/tmp/shot.xwd"
    expect_one_window "-ge 500" "the main window alone"
    local shot="build-deb/test-package-$1"
    if [ -f "$root/tmp/shot.xwd" ]; then
        if command -v convert >/dev/null; then
            convert "xwd:$root/tmp/shot.xwd" "$shot.png" && echo "screenshot: $shot.png"
        else
            cp "$root/tmp/shot.xwd" "$shot.xwd" && echo "screenshot: $shot.xwd"
        fi
    fi
    echo "== start without ReadMe.txt ($1)"
    mv "$root/usr/lib/zelbo/ReadMe.txt" "$root/tmp/ReadMe.txt"
    expect_one_window "-lt 500" "the error box before the main window"
    mv "$root/tmp/ReadMe.txt" "$root/usr/lib/zelbo/ReadMe.txt"
}

check_start without-recommends
echo "== apt-get install the Recommends: $recommends"
# shellcheck disable=SC2086
in_root "${apt[@]}" install -y -qq --no-install-recommends $recommends >/dev/null
if in_root fc-list :lang=ja family | grep -q IPA; then
    echo "ok: an IPA font for Japanese"
else
    echo "FAIL: no IPA font for Japanese with the Recommends" >&2
    status=1
fi
check_start with-recommends

echo "== apt-get purge zelbo"
in_root "${apt[@]}" purge -y -qq zelbo >/dev/null
for path in /usr/bin/zelbo /usr/bin/zelbo-cli /usr/lib/zelbo \
            /usr/share/applications/io.github.zelbo.Zelbo.desktop \
            /usr/share/bash-completion/completions/zelbo-cli; do
    if [ -e "$root$path" ] || [ -L "$root$path" ]; then
        echo "FAIL: $path left behind" >&2
        status=1
    fi
done
[ $status -eq 0 ] && echo "ok: installed, ran and removed cleanly, with and without Recommends"
exit $status
