#!/usr/bin/env bash
# Compiles every portable file (engine/, textmodel/, delivery/, cli/,
# platform/ but its POSIX backend, ui/ReadMeText.cpp) for Windows with
# mingw-w64, syntax only, so a POSIX call that slipped out of platform/posix/
# shows before a Windows build does. The system's OpenSSL and Qt headers
# stand in for the Windows builds of them. Prints each failing file.
# Usage: check-windows-syntax.sh [build dir holding generated/version]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
compiler=x86_64-w64-mingw32-g++-posix
if ! command -v "$compiler" >/dev/null; then
    echo "check-windows-syntax.sh: $compiler is missing (Debian: g++-mingw-w64-x86-64-posix)" >&2
    exit 2
fi
if [ ! -f "$build/generated/version/Version.h" ]; then
    echo "check-windows-syntax.sh: configure $build first (cmake -S . -B $build)" >&2
    exit 2
fi
# OpenSSL keeps one header per architecture apart; one tree holds both.
openssl=$(mktemp -d)
trap 'rm -rf "$openssl"' EXIT
mkdir "$openssl/openssl"
multiarch=$(gcc -print-multiarch)
cp /usr/include/openssl/*.h /usr/include/"$multiarch"/openssl/*.h "$openssl/openssl/"
qt=/usr/include/$multiarch/qt6
failed=0
for file in engine/*.h engine/*.cpp textmodel/*.h textmodel/*.cpp delivery/*.h delivery/*.cpp \
            cli/*.h cli/*.cpp platform/*.h platform/*.cpp ui/ReadMeText.cpp; do
    if ! errors=$("$compiler" -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -I. \
                  -I"$build/generated" -I"$openssl" -I"$qt" -I"$qt/QtCore" -x c++ "$file" 2>&1); then
        echo "FAILED $file"
        echo "$errors" | grep -m3 'error' || true
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "every portable file compiles for Windows"
exit "$failed"
