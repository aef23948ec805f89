#!/usr/bin/env bash
# Installs the package from build-deb/ (scripts/package.sh) into a fresh
# Debian 12 chroot, starts the installed program under xvfb-run -a and checks
# that its main window comes up without the start-up error box (it found its
# ReadMe.txt); then the same without ReadMe.txt must show the error box, so
# the check can tell the two apart; finally removes the package again.
# The minbase chroot is made once with debootstrap and kept as a tarball.
# Needs root (chroot, mounts) and the network (apt). Usage: test-package.sh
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
cache=${ZELBO_CHROOT_CACHE:-/var/cache/zelbo/bookworm-minbase.tar}

if [ ! -f "$cache" ]; then
    bash scripts/deps.sh chroot
    fresh=$(mktemp -d /tmp/zelbo-debootstrap-XXXXXX)
    debootstrap --variant=minbase bookworm "$fresh" "$mirror"
    mkdir -p "$(dirname "$cache")"
    tar -C "$fresh" -cf "$cache.part" . && mv "$cache.part" "$cache"
    rm -rf "$fresh"
fi

root=$(mktemp -d /tmp/zelbo-chroot-XXXXXX)
cleanup() {
    umount "$root/proc" "$root/dev" 2>/dev/null || true
    rm -rf "$root"
}
trap cleanup EXIT
tar -C "$root" -xf "$cache"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"; }

# Prints the width of every shown window titled 乱数表作成, once one is up.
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
done
kill $pid
PROBE

echo "== apt-get install $(basename "$deb") xvfb xauth x11-utils"
in_root apt-get update -qq
in_root apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" \
    xvfb xauth x11-utils >/dev/null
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

echo "== start with ReadMe.txt"
expect_one_window "-ge 500" "the main window alone"

echo "== start without ReadMe.txt"
mv "$root/usr/lib/zelbo/ReadMe.txt" "$root/tmp/ReadMe.txt"
expect_one_window "-lt 500" "the error box before the main window"
mv "$root/tmp/ReadMe.txt" "$root/usr/lib/zelbo/ReadMe.txt"

echo "== apt-get purge zelbo"
in_root apt-get purge -y -qq zelbo >/dev/null
for path in /usr/bin/zelbo /usr/bin/zelbo-cli /usr/lib/zelbo \
            /usr/share/applications/io.github.zelbo.Zelbo.desktop \
            /usr/share/bash-completion/completions/zelbo-cli; do
    if [ -e "$root$path" ] || [ -L "$root$path" ]; then
        echo "FAIL: $path left behind" >&2
        status=1
    fi
done
[ $status -eq 0 ] && echo "ok: installed, ran and removed cleanly"
exit $status
