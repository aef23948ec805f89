#!/usr/bin/env bash
# Makes the UTF-8 locales named after the folder into it, for LOCPATH: wine
# takes a program's ANSI code page from the locale it starts in, and turns
# file names into that locale's characters, so a locale the host lacks
# would leave every non-ASCII name unreachable.
# Usage: make-locales.sh FOLDER LANGUAGE_TERRITORY...   (e.g. ja_JP en_US)
set -euo pipefail
folder="$1"
shift
mkdir -p "$folder"
for name in "$@"; do
    [ -f "$folder/$name.UTF-8/LC_CTYPE" ] && continue
    # Warnings about the locale's own sources end in status 1; the files are there.
    localedef -i "$name" -f UTF-8 "$folder/$name.UTF-8" || [ -f "$folder/$name.UTF-8/LC_CTYPE" ]
done
