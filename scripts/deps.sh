#!/usr/bin/env bash
# Installs the Debian packages zelbo needs, only those that are missing, after
# saying what it will add to the system. As an ordinary user without sudo it
# installs nothing and prints one command for root that installs them all.
# Usage: deps.sh [--for start|test] [NEED...]
#   --for start  what the start command (scripts/start.sh) needs
#   --for test   what the test command (scripts/test.sh) needs; as an
#                ordinary user without sudo, start's message offers it too
#   build  what compiling the program needs
#   run    what running it needs (fonts, Qt's translations)
#   test   what building and running the tests and benchmarks adds
#   bench  the tools bench/cli.sh compares zelbo-cli with, and GNU time
#   arm64  the cross compiler, arm64 libraries and qemu for check-arm64.sh
#   package  the tools that build and check the Debian package
#   chroot   debootstrap, for scripts/test-package.sh
#   reproducible  git and diffoscope, for scripts/check-reproducible.sh
#   reprotest  reprotest with faketime and disorderfs, for its reprotest part
# A package named NAME:ARCH also adds ARCH as a dpkg architecture.
#   windows  mingw-w64, wine and the tools to build a static libcrypto, and the
#            display zelbo-cli's console tests draw wine's console on (check-windows.sh)
#   windows-bench  the Linux Google Benchmark, whose version bench/engine.sh --windows
#            builds for Windows
#   windows-gui  what build-windows.sh and test-windows.sh add: qtbase's host tools,
#            NSIS, zip, and Xvfb, xclip, xdotool and ImageMagick for driving the window
set -euo pipefail

# What each of the README's two commands needs. ZELBO_SKIP_ARM64=1 leaves the
# 64-bit Arm check out of the test command.
start_needs=(build run)
test_needs=(build run test)
[ "${ZELBO_SKIP_ARM64:-}" = 1 ] || test_needs+=(arm64)
# ZELBO_SKIP_WINDOWS=1 leaves the Windows library check under wine out.
[ "${ZELBO_SKIP_WINDOWS:-}" = 1 ] || test_needs+=(windows)

# packages_of NEED: the packages of one need, on standard output.
packages_of() {
    case "$1" in
        build) echo cmake g++ make qt6-base-dev libgl-dev libssl-dev libacl1-dev libattr1-dev ;;
        # Qt's Wayland plugin, so Wayland desktops get native windows.
        run) echo fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n qt6-wayland ;;
        # The desktop tests add the displays, the GTK program that pastes, the
        # accessibility bus, every Japanese font the package accepts, fcitx5
        # and ibus with mozc, the input methods the number fields keep off,
        # xclip and CopyQ, the clipboard history that leaves the table out.
        test) echo libgtest-dev libgmock-dev libbenchmark-dev fonts-ipafont-gothic \
                   desktop-file-utils appstream groff-base man-db locales util-linux \
                   xvfb xdotool weston wl-clipboard python3-gi gir1.2-gtk-3.0 gir1.2-atspi-2.0 \
                   at-spi2-core dbus fonts-noto-cjk fonts-vlgothic \
                   fcitx5 fcitx5-mozc fcitx5-frontend-qt6 ibus ibus-mozc xclip copyq ;;
        bench) echo pwgen openssl time ;;
        # libstdc++6:arm64 puts the C++ library beside the arm64 loader, where qemu finds it.
        arm64) echo cmake make g++-aarch64-linux-gnu libstdc++6:arm64 libssl-dev:arm64 \
                    libacl1-dev:arm64 libattr1-dev:arm64 libgtest-dev:arm64 qemu-user ;;
        package) echo dpkg-dev debhelper lintian ;;
        chroot) echo debootstrap ;;
        reproducible) echo git diffoscope-minimal ;;
        reprotest) echo reprotest faketime disorderfs ;;
        # locales: the sources of the locales the code-page runs start wine in.
        windows) echo cmake ninja-build make perl g++-mingw-w64-x86-64-posix \
                      gcc-mingw-w64-x86-64-posix wine wine64 dpkg-dev googletest fonts-ipafont-gothic \
                      xvfb xauth locales ;;
        windows-bench) echo libbenchmark-dev ;;
        windows-gui) echo qt6-base-dev qt6-base-dev-tools libgl-dev nsis zip xvfb xauth \
                          xclip xdotool x11-utils imagemagick ;;
        *) echo "deps.sh: unknown need '$1' (build, run, test, bench, arm64, package, chroot, reproducible, reprotest, windows, windows-bench or windows-gui)" >&2
           return 2 ;;
    esac
}

# What a need is for, as the list before installing shows it.
declare -A purpose=(
    [build]="to build"
    [run]="to run"
    [test]="for the tests"
    [bench]="for the benchmarks"
    [arm64]="for the 64-bit Arm check (ZELBO_SKIP_ARM64=1 leaves it out)"
    [package]="to build the Debian package"
    [chroot]="to make a Debian chroot"
    [reproducible]="to check that a release builds the same twice"
    [reprotest]="for Debian's reprotest check of the package"
    [windows]="for the Windows check under wine (ZELBO_SKIP_WINDOWS=1 leaves it out)"
    [windows-bench]="for the Windows engine benchmark"
    [windows-gui]="to build and check the Windows program and its installer"
)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# plan NEED...: sets missing (packages not installed, each once), by_need
# (need -> its missing packages) and architectures (foreign ones to add).
plan() {
    missing=() architectures=()
    by_need=()
    local need p list seen=" "
    for need in "$@"; do
        list=$(packages_of "$need") || exit 2
        by_need[$need]=
        for p in $list; do
            [[ $seen == *" $p "* ]] && continue
            seen+="$p "
            installed "$p" && continue
            missing+=("$p")
            by_need[$need]+=" $p"
            if [[ $p == *:* ]] && ! dpkg --print-foreign-architectures | grep -qx "${p#*:}" &&
               [[ " ${architectures[*]} " != *" ${p#*:} "* ]]; then
                architectures+=("${p#*:}")
            fi
        done
    done
}

# wants_deb_src NEED...: whether the needs fetch Debian's source packages
# (the Windows builds build openssl and qt6-base from them) and apt has no
# deb-src entries yet.
wants_deb_src() {
    [[ " $* " == *" windows "* || " $* " == *" windows-gui "* ]] &&
        [ -z "$(apt-cache showsrc --only-source openssl 2>/dev/null | head -n 1)" ]
}

# root_command: what root runs to carry out the plan, wrapped for a
# terminal. Only system commands and the exact text of the deb-src file:
# nothing from this tree, which its user can change.
root_command() {
    local a line="   " word
    local -a words=()
    # The file's text unindented: in deb822 a leading blank continues a field.
    if [ $deb_src -eq 1 ]; then
        echo "cat >$(deb_src_file) <<'EOF'"
        deb_src_entries | sed -e '$ { /^$/d }'
        echo "EOF"
    fi
    for a in "${architectures[@]}"; do words+=(dpkg --add-architecture "$a" "&&"); done
    words+=(apt-get update "&&" apt-get install -y --no-install-recommends "${missing[@]}")
    for word in "${words[@]}"; do
        if [ $((${#line} + ${#word})) -gt 76 ]; then
            echo "$line \\"
            line="       "
        fi
        line+=" $word"
    done
    echo "$line"
}

# system_changes LEAD: what the plan does to the system beyond adding
# packages, in words, each line begun with LEAD.
system_changes() {
    local a
    for a in "${architectures[@]}"; do
        echo "  $1 $a as a second dpkg architecture (dpkg --add-architecture $a), so apt also fetches"
        echo "  $a package lists from then on, for the packages :$a"
    done
    [ $deb_src -eq 0 ] ||
        echo "  $1 deb-src entries beside the deb ones ($(deb_src_file)), for Debian's openssl and qt6-base sources"
}

declare -A by_need
needs=() later=()
while [ $# -gt 0 ]; do
    case "$1" in
        --for) case "${2:-}" in
                   start) needs+=("${start_needs[@]}"); later=("${test_needs[@]}") ;;
                   test) needs+=("${test_needs[@]}") ;;
                   *) echo "deps.sh: --for takes start or test" >&2; exit 2 ;;
               esac
               shift 2 ;;
        *) needs+=("$1"); shift ;;
    esac
done

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/deb-src.sh"
deb_src=0
wants_deb_src "${needs[@]}" && deb_src=1

plan "${needs[@]}"
[ ${#missing[@]} -eq 0 ] && [ $deb_src -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        {
            echo "deps.sh: ${#missing[@]} Debian packages are missing$([ $deb_src -eq 0 ] || echo " (and apt's deb-src entries)"), and installing them needs root,"
            echo "but sudo is not installed. As root, run the lines below, then run this command again."
            system_changes "besides the packages, this adds"
            root_command
            if [ ${#later[@]} -gt 0 ]; then
                plan "${later[@]}"
                deb_src=0
                wants_deb_src "${later[@]}" && deb_src=1
                if [ ${#missing[@]} -gt 0 ] || [ $deb_src -eq 1 ]; then
                    echo "The test command (scripts/test.sh) needs more. To be asked only once, run these"
                    echo "lines instead: they install what both commands need."
                    system_changes "besides the packages, this adds"
                    root_command
                fi
            fi
        } >&2
        exit 1
    fi
    sudo=(sudo)
fi

echo "deps.sh: adding to this system ${#missing[@]} Debian packages, with what they depend on:"
for need in "${needs[@]}"; do
    if [ -n "${by_need[$need]:-}" ]; then
        printf '  %s:%s\n' "${purpose[$need]}" "${by_need[$need]}"
    fi
done
system_changes and
export DEBIAN_FRONTEND=noninteractive
for a in "${architectures[@]}"; do
    "${sudo[@]}" dpkg --add-architecture "$a"
done
[ $deb_src -eq 0 ] || deb_src_entries | "${sudo[@]}" tee "$(deb_src_file)" >/dev/null
apt=(apt-get -o DPkg::Lock::Timeout=600)
"${sudo[@]}" "${apt[@]}" update -qq
[ ${#missing[@]} -eq 0 ] ||
    "${sudo[@]}" "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
