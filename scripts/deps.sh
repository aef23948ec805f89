#!/usr/bin/env bash
# Installs the Debian packages zelbo needs, only those that are missing.
# Usage: deps.sh build|run|test ...
set -euo pipefail

packages=()
for need in "$@"; do
    case "$need" in
        build) packages+=(cmake g++ make pkg-config qt6-base-dev libgl-dev libssl-dev
                          libgtest-dev libgmock-dev libbenchmark-dev) ;;
        run) packages+=(fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n) ;;
        test) packages+=(fonts-ipafont-gothic desktop-file-utils) ;;
        *) echo "deps.sh: unknown need '$need'" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
