#!/usr/bin/env bash
# Renders the window's man page and zelbo-cli's English and Japanese pages
# through man(1) as a reader would, in the C locale, in C.UTF-8 and in a
# Japanese UTF-8 locale, with and without --warnings, and fails on any
# warning, on a failed run, when the window's title is not shown, or when the
# Japanese page has a blank between two Japanese characters (troff turns
# every line break of the source into one).
# Usage: check-man-pages.sh <window page> <English page> <Japanese page>
set -euo pipefail
window=$1
english=$2
japanese=$3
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
fail() {
    echo "FAIL: $*" >&2
    status=1
}

# render <page> <text the page must show> <environment...>; the page as
# shown is left in $work/out.
render() {
    local page=$1 shown=$2
    shift 2
    local out=$work/out err=$work/err
    for warnings in --warnings ""; do
        if ! env -i PATH="$PATH" "$@" MANWIDTH=80 man $warnings -l "$page" >"$out" 2>"$err"; then
            fail "man $warnings failed on $page with $*"
        fi
        if [ -s "$err" ]; then
            fail "warnings for $page with $* ${warnings:-without --warnings}:"
            cat "$err" >&2
        fi
    done
    # Words may fall on two lines.
    if ! tr -s ' \n' '  ' <"$out" | grep -qF "$shown"; then
        fail "$page with $* does not show '$shown'"
    fi
}

for page in "$window" "$english"; do
    render "$page" "Ransuuhyou sakusei" LANG=C
    render "$page" "乱数表作成" LANG=C.UTF-8
    render "$page" "乱数表作成" "${ja[@]}"
done
render "$window" "Pressing Sakusei (Make)" LANG=C
render "$window" "Pressing 作成 (Make)" LANG=C.UTF-8

render "$japanese" "乱数表作成" "${ja[@]}"
# Kana, kanji and the full-width forms, Japanese punctuation included.
cjk='[\x{3000}-\x{30FF}\x{4E00}-\x{9FFF}\x{FF00}-\x{FFEF}]'
if LC_ALL=C.UTF-8 grep -nP "$cjk +$cjk" "$work/out" >"$work/blanks"; then
    fail "blanks between Japanese characters in $japanese:"
    cat "$work/blanks" >&2
fi
[ $status -eq 0 ] && echo "ok: every page renders without warnings"
exit $status
