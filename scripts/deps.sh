#!/usr/bin/env bash
# Installs the Debian packages zelbo needs, only those that are missing.
# Usage: deps.sh build|run|test|bench|arm64|package|chroot ...
#   build  what compiling the program needs
#   run    what running it needs (fonts, Qt's translations)
#   test   what building and running the tests and benchmarks adds
#   bench  the tools bench/cli.sh compares zelbo-cli with, and GNU time
#   arm64  the cross compiler, arm64 libraries and qemu for check-arm64.sh
#   package  the tools that build and check the Debian package
#   chroot   debootstrap, for scripts/test-package.sh
#   windows  mingw-w64, wine and the tools to build a static libcrypto (check-windows.sh)
#   windows-gui  what build-windows.sh and test-windows.sh add: qtbase's host tools,
#            NSIS, zip, and Xvfb, xclip, xdotool and ImageMagick for driving the window
set -euo pipefail

packages=()
for need in "$@"; do
    case "$need" in
        build) packages+=(cmake g++ make qt6-base-dev libgl-dev libssl-dev libacl1-dev
                          libattr1-dev) ;;
        run) packages+=(fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n) ;;
        test) packages+=(libgtest-dev libgmock-dev libbenchmark-dev fonts-ipafont-gothic
                         desktop-file-utils appstream groff-base util-linux) ;;
        bench) packages+=(pwgen openssl time) ;;
        # libstdc++6:arm64 puts the C++ library beside the arm64 loader, where qemu finds it.
        arm64) packages+=(cmake make g++-aarch64-linux-gnu libstdc++6:arm64 libssl-dev:arm64
                          libacl1-dev:arm64 libattr1-dev:arm64 libgtest-dev:arm64 qemu-user) ;;
        package) packages+=(dpkg-dev debhelper lintian) ;;
        chroot) packages+=(debootstrap) ;;
        windows) packages+=(cmake ninja-build make perl g++-mingw-w64-x86-64-posix
                            gcc-mingw-w64-x86-64-posix wine wine64 dpkg-dev googletest
                            fonts-ipafont-gothic) ;;
        windows-gui) packages+=(qt6-base-dev qt6-base-dev-tools libgl-dev nsis zip xvfb xauth
                                xclip xdotool x11-utils imagemagick) ;;
        *) echo "deps.sh: unknown need '$need' (build, run, test, bench, arm64, package or chroot)" >&2
           exit 2 ;;
    esac
done

missing=()
for p in $(printf '%s\n' "${packages[@]}" | awk '!seen[$0]++'); do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        {
            echo "deps.sh: these Debian packages are missing, and installing them needs root,"
            echo "but sudo is not installed. Install them as root, then run this command again:"
            if [[ " ${missing[*]}" == *:arm64* ]]; then
                echo "    dpkg --add-architecture arm64 && apt-get update"
            fi
            echo "    apt-get install ${missing[*]}"
        } >&2
        exit 1
    fi
    sudo=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if [[ " ${missing[*]}" == *:arm64* ]] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
    "${sudo[@]}" dpkg --add-architecture arm64
fi
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
