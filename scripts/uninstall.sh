#!/usr/bin/env bash
# Removes what `cmake --install` put in place, as listed in the build tree's
# install_manifest.txt, then every folder that is empty afterwards, up to
# the prefix's own bin, lib, share and share/man, which stay.
# Usage: uninstall.sh [build dir]   (default build; as root for /usr/local)
set -euo pipefail
cd "$(dirname "$0")/.."
manifest="${1:-build}/install_manifest.txt"
if [ ! -f "$manifest" ]; then
    echo "uninstall.sh: no $manifest: nothing was installed from this build tree" >&2
    exit 1
fi
cli=$(grep -m1 '/bin/zelbo-cli$' "$manifest" || true)
if [ -z "$cli" ]; then
    echo "uninstall.sh: $manifest names no bin/zelbo-cli, so the prefix is unknown" >&2
    exit 1
fi
prefix=$(dirname "$(dirname "$cli")")
keep=" $prefix $prefix/bin $prefix/lib $prefix/share $prefix/share/man "

files=0
folders=()
while IFS= read -r path || [ -n "$path" ]; do
    [ -n "$path" ] || continue
    if [ -e "$path" ] || [ -L "$path" ]; then
        rm -f -- "$path"
        files=$((files + 1))
    fi
    folders+=("$(dirname "$path")")
done < "$manifest"  # its last line has no line break

removed=()
# Deepest first, so a folder's emptied subfolders are gone before it is tried.
while IFS= read -r dir; do
    while [[ $keep != *" $dir "* ]] && [ "$dir" != / ] && rmdir -- "$dir" 2>/dev/null; do
        removed+=("$dir")
        dir=$(dirname "$dir")
    done
done < <(printf '%s\n' "${folders[@]}" | sort -u -r)

echo "uninstall.sh: removed $files files and ${#removed[@]} emptied folders under $prefix"
[ ${#removed[@]} -eq 0 ] || printf '    %s\n' "${removed[@]}"
