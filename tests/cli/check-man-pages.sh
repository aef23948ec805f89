#!/usr/bin/env bash
# Renders the English and the Japanese man page through man(1) as a reader
# would, in the C locale and in a Japanese UTF-8 locale, and fails on any
# warning, on a failed run, or when the window's title is not shown.
# Usage: check-man-pages.sh <English page> <Japanese page>
set -euo pipefail
english=$1
japanese=$2
if ! command -v man >/dev/null; then
    echo "man is not installed"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A Japanese UTF-8 locale: the system's, or one built here when it has none.
ja=()
if locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
    ja=(LC_ALL=ja_JP.UTF-8)
elif localedef -i ja_JP -f UTF-8 "$work/ja_JP.UTF-8" 2>/dev/null; then
    ja=(LOCPATH="$work" LC_ALL=ja_JP.UTF-8)
else
    echo "no Japanese UTF-8 locale and none can be built (the locales package)" >&2
    exit 1
fi

status=0
# render <page> <text the page must show> <environment...>
render() {
    local page=$1 shown=$2
    shift 2
    local out=$work/out err=$work/err
    if ! env -i PATH="$PATH" "$@" MANWIDTH=80 man --warnings -l "$page" >"$out" 2>"$err"; then
        echo "FAIL: man failed on $page with $*" >&2
        status=1
    fi
    if [ -s "$err" ]; then
        echo "FAIL: warnings for $page with $*:" >&2
        cat "$err" >&2
        status=1
    fi
    # Words may fall on two lines.
    if ! tr -s ' \n' '  ' <"$out" | grep -qF "$shown"; then
        echo "FAIL: $page with $* does not show '$shown'" >&2
        status=1
    fi
}
render "$english" "Ransuuhyou sakusei" LANG=C
render "$english" "乱数表作成" LANG=C.UTF-8
render "$english" "乱数表作成" "${ja[@]}"
render "$japanese" "乱数表作成" "${ja[@]}"
[ $status -eq 0 ] && echo "ok: both pages render without warnings"
exit $status
