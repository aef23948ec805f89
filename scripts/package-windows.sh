#!/usr/bin/env bash
# Packs a Windows build (scripts/build-windows.sh) into the zip and the
# installer, both in the build folder:
#   zelbo-<version>-windows-x64.zip, zelbo-<version>-windows-x64-setup.exe
# Usage: package-windows.sh [build dir]   (default build-windows)
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath "${1:-build-windows}")"

# The one version, from CMakeLists.txt.
version="$(sed -n 's/^project(zelbo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
product_version="$(grep -m 1 -o 'ZELBO_PRODUCT_VERSION [0-9.]*' CMakeLists.txt | cut -d' ' -f2)"
app_id="$(grep -m 1 -o 'ZELBO_APP_ID [^)]*' CMakeLists.txt | cut -d' ' -f2)"
name="zelbo-$version-windows-x64"
stage="$build/package/$name"

rm -rf "$build/package"
mkdir -p "$stage"
for exe in ui/zelbo.exe cli/zelbo-cli.exe; do
    x86_64-w64-mingw32-strip -o "$stage/$(basename "$exe")" "$build/$exe"
done
# Windows line ends, so every editor shows the lines.
sed 's/\r*$/\r/' "$build/ui/ReadMe.txt" >"$stage/ReadMe.txt"
sed 's/\r*$/\r/' LICENSE >"$stage/LICENSE"

rm -f "$build/$name.zip"
(cd "$build/package" && zip -q -X -r "../$name.zip" "$name")

makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DPRODUCT_VERSION="$product_version" \
    -DAPP_ID="$app_id" -DSTAGE="$stage" -DICON="$(pwd)/resources/windows/zelbo.ico" \
    -DOUTFILE="$build/$name-setup.exe" resources/windows/installer.nsi
ls -l "$build/$name.zip" "$build/$name-setup.exe"
