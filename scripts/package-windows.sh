#!/usr/bin/env bash
# Packs a Windows build (scripts/build-windows.sh) into the zip and the
# installer, both in the build folder:
#   zelbo-<version>-windows-x64.zip, zelbo-<version>-windows-x64-setup.exe
# Both come out byte for byte the same from the same commit: every stamp
# (the programs' PE time stamps, which strip rewrites, the files' times in
# the zip and the installer) is the commit's time, and the zip's members
# are sorted, with fixed modes and no owners.
# Usage: package-windows.sh [build dir]   (default build-windows)
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath "${1:-build-windows}")"
SOURCE_DATE_EPOCH="$(bash scripts/source-date.sh)"
export SOURCE_DATE_EPOCH
# The zip's member times are local times.
export TZ=UTC

# The one version, from CMakeLists.txt.
version="$(sed -n 's/^project(zelbo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
product_version="$(grep -m 1 -o 'ZELBO_PRODUCT_VERSION [0-9.]*' CMakeLists.txt | cut -d' ' -f2)"
app_id="$(grep -m 1 -o 'ZELBO_APP_ID [^)]*' CMakeLists.txt | cut -d' ' -f2)"
name="zelbo-$version-windows-x64"
stage="$build/package/$name"

rm -rf "$build/package"
mkdir -p "$stage"
for exe in ui/zelbo.exe cli/zelbo-cli.exe; do
    # Debian's strip writes SOURCE_DATE_EPOCH as the PE time stamp; another
    # would write the current time, which the check below refuses.
    x86_64-w64-mingw32-strip -o "$stage/$(basename "$exe")" "$build/$exe"
    # The file header's stamp, in UTC as the check reads it; the debug
    # directory's "Time/Date stamp" lines below it are another matter.
    stamp="$(TZ=UTC x86_64-w64-mingw32-objdump -p "$stage/$(basename "$exe")" |
        awk -F'\t+' '$1 == "Time/Date" && !found { print $2; found = 1 }')"
    if [ "$(date -u -d "$stamp" +%s)" != "$SOURCE_DATE_EPOCH" ]; then
        echo "package-windows.sh: $exe has the PE time stamp $stamp, not the commit's" \
            "$(date -u -d "@$SOURCE_DATE_EPOCH")" >&2
        exit 1
    fi
done
# Windows line ends, so every editor shows the lines.
sed 's/\r*$/\r/' "$build/ui/ReadMe.txt" >"$stage/ReadMe.txt"
sed 's/\r*$/\r/' LICENSE >"$stage/LICENSE"
# Modes and times as fixed as the bytes: the zip keeps both, the installer
# the times, whatever the umask and the clock of the build.
chmod 0755 "$stage" "$stage"/*.exe
chmod 0644 "$stage/ReadMe.txt" "$stage/LICENSE"
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

rm -f "$build/$name.zip"
# Members in one order, not the file system's; -X: no owners or extra times.
(cd "$build/package" && find "$name" | LC_ALL=C sort | zip -q -X -@ "../$name.zip")

makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DPRODUCT_VERSION="$product_version" \
    -DAPP_ID="$app_id" -DSTAGE="$stage" -DICON="$(pwd)/resources/windows/zelbo.ico" \
    -DOUTFILE="$build/$name-setup.exe" resources/windows/installer.nsi
ls -l "$build/$name.zip" "$build/$name-setup.exe"
