#!/usr/bin/env bash
# Builds the static libcrypto and qtbase that the Windows cross build links,
# and the Google Benchmark its engine benchmark links, from Debian's own
# source packages, into a cache that later runs reuse:
#   ${XDG_CACHE_HOME:-~/.cache}/zelbo-windows/<qt version>-<openssl version>/
# with openssl/, qt/ and benchmark-<its version>/ inside, each complete once
# its .done file exists.
# Usage: windows-deps.sh openssl|qt|benchmark ...   builds what is missing
#        windows-deps.sh prefix           prints the cache folder
#        windows-deps.sh has-qt           exit 0 if the static qtbase for the
#                                         installed Qt is built, changing nothing
#        windows-deps.sh benchmark-prefix prints Google Benchmark's folder
# Needs deps.sh's windows need (deps.sh windows-gui for qt). Adds deb-src
# entries beside the machine's deb entries when apt has none. Parallel jobs:
# ZELBO_JOBS, else CMAKE_BUILD_PARALLEL_LEVEL (as the builds that call this
# have), else all cores.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${ZELBO_JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}"

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

# The newest version apt knows of a source package, or nothing.
source_version() {
    apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' |
        sort -V | tail -n 1
}

source "$repo/scripts/deb-src.sh"

# apt can fetch source packages, or is made to.
ensure_deb_src() {
    [ -n "$(source_version qt6-base)" ] && return 0
    echo "windows-deps.sh: adding deb-src entries for Debian's source packages"
    deb_src_entries | "${sudo[@]}" tee "$(deb_src_file)" >/dev/null
    "${sudo[@]}" apt-get update -qq
    [ -n "$(source_version qt6-base)" ] || {
        echo "windows-deps.sh: apt finds no source package qt6-base" >&2
        exit 1
    }
}

# Unpacks source package $1 at version $2 into folder $3. Without the Debian
# part (a file that cannot be fetched), the original tarball is enough.
fetch_source() {
    local package="$1" version="$2" into="$3" work
    work="$(mktemp -d "$cache_root/fetch.XXXXXX")"
    # apt's own complaints about a part it cannot fetch go to a log: the
    # fallback below says in one line what it does instead.
    (cd "$work" && apt-get source -qq --download-only "$package=$version") \
        >"$work/fetch.log" 2>&1 || true
    if compgen -G "$work/*.dsc" >/dev/null && compgen -G "$work/*.debian.tar.*" >/dev/null; then
        dpkg-source --no-check -x "$work"/*.dsc "$into" >/dev/null
        # dpkg-source links the original tarball beside the tree it unpacks.
        rm -f "$(dirname "$into")"/*.orig.tar.*
    else
        local orig
        orig="$(compgen -G "$work/*.orig.tar.*" | head -n 1)" || {
            echo "windows-deps.sh: could not fetch the source of $package $version:" >&2
            cat "$work/fetch.log" >&2
            exit 1
        }
        echo "windows-deps.sh: the mirror lacks Debian's part of $package $version; building the original tarball"
        mkdir -p "$into"
        tar -xf "$orig" -C "$into" --strip-components=1
    fi
    rm -rf "$work"
}

# The time of an unpacked source package's last change: its Debian
# changelog's, else its newest file's. The stamps its build writes (OpenSSL's
# "built on", rcc's file times) take it, so two builders get the same bytes.
source_date() {
    if [ -f "$1/debian/changelog" ]; then
        dpkg-parsechangelog -l "$1/debian/changelog" -STimestamp
    else
        find "$1" -type f -printf '%T@\n' | sort -n | tail -n 1 | cut -d. -f1
    fi
}

# Without deb-src entries apt knows no source version: nothing is built.
if [ "${1:-}" = has-qt ] && [ $# -eq 1 ]; then
    [ -n "$(source_version openssl)" ] || exit 1
else
    ensure_deb_src
fi
qt_version="$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)"
# The Qt libraries must match the host's moc, rcc and uic, which come from
# qt6-base-dev; without it, the newest source.
[ -n "$qt_version" ] || qt_version="$(source_version qt6-base)"
openssl_version="$(source_version openssl)"
# The same Google Benchmark as the Linux one (libbenchmark-dev), so both
# sides of a comparison measure alike. Its own folder, keyed by its version:
# a new one never touches the Qt and OpenSSL beside it.
benchmark_version="$(dpkg-query -W -f='${Version}' libbenchmark-dev 2>/dev/null || true)"
[ -n "$benchmark_version" ] || benchmark_version="$(source_version benchmark)"
cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/zelbo-windows"
cache="$cache_root/$qt_version-$openssl_version"

# A static QtCore keeps its configured prefix (QLibraryInfo), where it also
# looks for plugins. Relocatable, it keeps none and takes the program's own
# folder instead: not the cache's, which differs from builder to builder and
# would name a folder any user may create (C:\root\...). (A fixed Windows
# prefix cannot be configured from Linux: Qt's configure splits the path at
# the drive's colon.) The build's folders are mapped out of __FILE__, and the
# image format plugins zelbo never reads (it shows PNG icons only, which
# QtGui reads itself) are left out. A cache of another layout is built again,
# and has-qt answers no for it: the caller decides whether to wait for that.
qt_layout="relocatable-mapped-paths-no-gif-ico-jpeg"

if [ "${1:-}" = has-qt ]; then
    [ "$(cat "$cache/qt/.done" 2>/dev/null)" = "$qt_layout" ]
    exit
fi
mkdir -p "$cache"

# libcrypto keeps the folders it was configured for (its configuration,
# engines and modules) in the programs that link it. They are OpenSSL's own
# Windows defaults under Program Files, which only administrators may
# change, never the cache's folder: that one differs from builder to builder
# and, on Windows, would name a folder any user may create (C:\root\...).
# Its "built on" stamp is the source's time. A cache built before, with its
# own folder or the time of its build inside, is built again.
openssl_layout="windows-default-folders-source-date"

build_openssl() {
    local prefix="$cache/openssl" src="$cache/openssl-src"
    [ "$(cat "$prefix/.done" 2>/dev/null)" = "$openssl_layout" ] && return 0
    echo "windows-deps.sh: building static libcrypto $openssl_version into $prefix"
    rm -rf "$src" "$prefix"
    fetch_source openssl "$openssl_version" "$src"
    (
        cd "$src"
        SOURCE_DATE_EPOCH="$(source_date "$src")"
        export SOURCE_DATE_EPOCH
        # CC and the prefix make x86_64-w64-mingw32-gcc-posix. The folders
        # are those of OpenSSL's own Windows builds (Configure takes a drive
        # for a relative path, hence the openssldir relative to the prefix);
        # the files go to the cache through DESTDIR.
        # Its own warnings (socket types on Windows) are OpenSSL's, not ours:
        # into a log, shown only when the build fails.
        local top="C:/Program Files/OpenSSL"
        {
            ./Configure mingw64 --cross-compile-prefix=x86_64-w64-mingw32- CC=gcc-posix \
                no-shared no-tests no-module --prefix="$top" \
                --openssldir="../Common Files/SSL" --libdir=lib &&
                make -s -j"$jobs" build_libs && make -s install_dev DESTDIR="$src/stage/"
        } >build.log 2>&1 || {
            tail -n 40 build.log >&2
            exit 1
        }
        mkdir -p "$prefix"
        cp -a "stage/$top/include" "stage/$top/lib" "$prefix/"
    )
    # pkg-config's files name the Windows folders, not the cache.
    rm -rf "$src" "$prefix/lib/libssl.a" "$prefix/lib/pkgconfig"
    echo "$openssl_layout" >"$prefix/.done"
}

build_qt() {
    local prefix="$cache/qt" src="$cache/qt-src" build="$cache/qt-build"
    [ "$(cat "$prefix/.done" 2>/dev/null)" = "$qt_layout" ] && return 0
    echo "windows-deps.sh: building static qtbase $qt_version into $prefix"
    rm -rf "$src" "$build" "$prefix"
    fetch_source qt6-base "$qt_version" "$src"
    mkdir -p "$build"
    (
        cd "$build"
        SOURCE_DATE_EPOCH="$(source_date "$src")"
        export SOURCE_DATE_EPOCH
        # CMake takes these as its first compiler flags. (Its archive rules
        # cannot be set from here, CMake's Windows-GNU sets them over any
        # given; Debian's ar makes deterministic archives by default.)
        CFLAGS="-ffile-prefix-map=$src=qtbase -ffile-prefix-map=$build=qtbase-build"
        CXXFLAGS="$CFLAGS"
        export CFLAGS CXXFLAGS
        # Debian's source leaves out src/3rdparty/wintab, which tablet events
        # need; direct2d stays on, the windows plugin's font database needs it.
        "$src/configure" -prefix "$prefix" -static -static-runtime -release \
            -feature-relocatable \
            -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32- \
            -qt-host-path /usr -nomake examples -nomake tests \
            -no-feature-sql -no-feature-network -no-feature-printsupport \
            -no-feature-xml -no-feature-concurrent -no-feature-tabletevent \
            -no-dbus -no-opengl -no-icu -no-pkg-config \
            -no-feature-gif -no-feature-ico -no-feature-jpeg \
            -qt-zlib -qt-libpng -qt-freetype -qt-harfbuzz -qt-pcre \
            -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/x86_64-w64-mingw32.cmake" \
            -DCMAKE_CROSSCOMPILING_EMULATOR= \
            -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >configure.log 2>&1 || {
            tail -n 40 configure.log >&2
            exit 1
        }
        cmake --build . --parallel "$jobs" >build.log 2>&1 || {
            grep -B 5 -A 20 -m 3 'FAILED:' build.log >&2 || tail -n 40 build.log >&2
            exit 1
        }
        cmake --install . >/dev/null
    )
    rm -rf "$src" "$build"
    echo "$qt_layout" >"$prefix/.done"
}

build_benchmark() {
    local prefix="$cache/benchmark-$benchmark_version"
    local src="$prefix-src" build="$prefix-build"
    [ -f "$prefix/.done" ] && return 0
    echo "windows-deps.sh: building static Google Benchmark $benchmark_version into $prefix"
    rm -rf "$src" "$build" "$prefix"
    fetch_source benchmark "$benchmark_version" "$src"
    # Debian's source takes its version from the command line, not from git.
    # No emulator: cross-compiling, its feature checks only compile.
    cmake -S "$src" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/x86_64-w64-mingw32.cmake" \
        -DCMAKE_CROSSCOMPILING_EMULATOR= -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
        -DGIT_VERSION="${benchmark_version%%-*}" -DBUILD_SHARED_LIBS=OFF \
        -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
        -DBENCHMARK_ENABLE_ASSEMBLY_TESTS=OFF -DBENCHMARK_ENABLE_LTO=OFF \
        -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_INSTALL_DOCS=OFF \
        -DBENCHMARK_ENABLE_LIBPFM=OFF >"$build.log" 2>&1 &&
        cmake --build "$build" --parallel "$jobs" >>"$build.log" 2>&1 &&
        cmake --install "$build" >>"$build.log" 2>&1 || {
        tail -n 40 "$build.log" >&2
        exit 1
    }
    rm -rf "$src" "$build" "$build.log"
    touch "$prefix/.done"
}

for what in "$@"; do
    case "$what" in
        openssl) build_openssl ;;
        qt) build_qt ;;
        benchmark) build_benchmark ;;
        prefix) echo "$cache" ;;
        benchmark-prefix) echo "$cache/benchmark-$benchmark_version" ;;
        *) echo "windows-deps.sh: unknown part '$what' (openssl, qt, benchmark, prefix or benchmark-prefix)" >&2
           exit 2 ;;
    esac
done
