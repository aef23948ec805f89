#!/usr/bin/env bash
# Checks the Windows build from outside, as a user meets it, under wine and
# Xvfb: the installer installs (Start-menu entry, uninstall entry); zelbo.exe
# starts without an error box beside its ReadMe.txt and with
# "ﾌｧｲﾙが見つかりません." without it; a 5 x 3 table with blanks every 2 made to
# the clipboard reads back in a Windows program (zelbo_read_clipboard.exe,
# CF_TEXT and CF_UNICODETEXT) as its 25 bytes with CR LF, and from the X side
# with xclip as the same table in 23 bytes (wine's bridge turns CR LF into
# LF); a save through the dialog, which is the system's own (window class
# #32770), writes the file, the overwrite question comes for an existing one,
# and a file another program holds gives "I/O ｴﾗｰ (32)"; the program leaves
# nothing in the registry; the uninstaller removes everything. Screenshots go to
# <build>/check/.
# Every wait is for a state (a window shown, listed or focused, a text on the
# clipboard, a file, a process ended) and gives up after 90 s, saying what
# it waited for; the whole run ends after ZELBO_TEST_DEADLINE seconds (900),
# and whatever way it ends, no wine program, Xvfb or temporary folder stays.
# Run scripts/build-windows.sh first.
# Usage: test-windows.sh [build dir]   (default build-windows)
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"
build="$repo/${1:-build-windows}"
bash scripts/deps.sh windows windows-gui
setup="$(ls "$build"/zelbo-*-windows-x64-setup.exe 2>/dev/null | head -n 1)"
holder="$build/tests/zelbo_hold_file.exe"
reader="$build/tests/zelbo_read_clipboard.exe"
lister="$build/tests/zelbo_list_windows.exe"
desktop="$build/tests/zelbo_hold_desktop.exe"
[ -f "$setup" ] && [ -f "$holder" ] && [ -f "$reader" ] && [ -f "$lister" ] && [ -f "$desktop" ] || {
    echo "test-windows.sh: no installer in $build; run scripts/build-windows.sh first" >&2
    exit 2
}
check="$build/check"
rm -rf "$check"
mkdir -p "$check"

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok: $*"; }
fail() { failed=$((failed + 1)); echo "FAILED: $*"; }
expect() { # expect DESCRIPTION COMMAND...
    local description="$1"
    shift
    if "$@"; then pass "$description"; else fail "$description"; fi
}
finish() {
    echo "screenshots: $check/*.png"
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ] && exit 0
    exit 1
}

export ZELBO_TEST_DEADLINE="${ZELBO_TEST_DEADLINE:-900}"
source tests/ui/display-session.sh
source scripts/wine-env.sh
wait_seconds=90
at_exit wine_prefix_stop
start_xvfb
# A fresh prefix, so the installer meets a system it has never seen.
doing "the wine prefix $(wine_prefix_folder check): its lock, then made anew"
wine_prefix_start "$(wine_prefix_folder check)" fresh
doing "wine's desktop"
wine_hold_desktop "$desktop"

user_dir="$WINEPREFIX/drive_c/users/$(id -un)"
install_dir="$user_dir/AppData/Local/Programs/zelbo"
shortcut="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/乱数表作成.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\io.github.zelbo.Zelbo'
registered() { wine reg query "$uninstall_key" /v UninstallString >/dev/null 2>&1; }
unregistered() { ! registered; }
await_unregistered() { what="the uninstall entry to go" await unregistered; }
no_qt_settings() { ! wine reg query 'HKCU\Software\QtProject' >/dev/null 2>&1; }

# A Windows program in the background, without the prefix's lock.
start_wine() { wine "$@" </dev/null >/dev/null 2>&1 {_wine_lock}>&- & }
# The program's viewable X windows of exactly that title (the save dialog
# has none).
windows_named() {
    local id
    for id in $(xdotool search --onlyvisible --classname '^zelbo\.exe$' 2>/dev/null); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" != "$1" ] || echo "$id"
    done
}
# await_titled TITLE [ID...]: a viewable window of that title other than the
# windows ID (an error box and the main window share the program's title),
# in window.
await_titled() {
    _titled() {
        local title=$1 id
        shift
        for id in $(windows_named "$title"); do
            [[ " $* " == *" $id "* ]] || { window=$id; return 0; }
        done
        return 1
    }
    what="a viewable window titled \"$1\"${2:+ besides ${*:2}}" await _titled "$@"
}
# await_gone ID: window ID unmapped or destroyed.
await_gone() {
    _gone() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
    what="window $1 to go" await _gone "$1"
}
# await_ended PID WHAT: the process ended.
await_ended() {
    _ended() { ! kill -0 "$1" 2>/dev/null; }
    what="$2 (process $1) to end" await _ended "$1"
}
# await_system_dialog: one of the system's own dialogs (class #32770), which
# X cannot tell from a Qt window, once Windows lists it and X shows it: its
# title in dialog_title, its X window in window.
await_system_dialog() {
    _listed() {
        local listing line
        listing="$(wine "$lister" </dev/null 2>/dev/null {_wine_lock}>&- | tr -d '\r')" || return 1
        line="$(grep $'^#32770\t' <<<"$listing")" || return 1
        line=${line%%$'\n'*}
        dialog_title=${line#*$'\t'}
    }
    what="a window of class #32770 listed by zelbo_list_windows.exe" await _listed &&
        await_titled "$dialog_title" "$main"
}
size_of() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^\(WIDTH\|HEIGHT\)=//p' | paste -sd x; }
# The window shows more than a few colours: drawn, not only mapped.
drawn() { [ "$(import -window "$1" png:- 2>/dev/null | identify -format %k - 2>/dev/null)" -gt 16 ] 2>/dev/null; }
keys() { xdotool key --delay 60 "$@"; }
# press WINDOW KEYS...: the keys once the window has the keyboard.
press() {
    local target=$1
    shift
    focus "$target" && keys "$@"
}
clipboard() { xclip -selection clipboard -o -t "${1:-UTF8_STRING}" 2>/dev/null || true; }
clipboard_has() { grep -qF "$1" <<<"$(clipboard)"; }
# box_says BOX TEXT: the box's text, as Qt copies it on Ctrl+C, holds TEXT.
box_says() {
    press "$1" ctrl+c || return 1
    what="the text of box $1 on the clipboard, with \"$2\"" await clipboard_has "$2" && return 0
    echo "the clipboard holds: $(clipboard)" >&2
    return 1
}
# close_box BOX: Return, and the box goes.
close_box() { press "$1" Return && await_gone "$1"; }
screenshot() { import -window root "$check/$1.png"; }
# Files $1 and $2 hold the same text, not none.
same_text() { test -s "$2" && cmp -s "$1" "$2"; }
# File $2 holds text, the text of file $1 with every CR dropped.
same_without_cr() { test -s "$2" && cmp -s <(tr -d '\r' <"$1") "$2"; }
x_clipboard_is_table() {
    clipboard UTF8_STRING >"$check/clipboard-x.txt"
    same_without_cr "$check/clipboard-windows.txt" "$check/clipboard-x.txt"
}
bytes_of() { wc -c <"$1" 2>/dev/null || echo 0; }
# await_removed PATH: nothing there any more.
await_removed() { what="$1 to go" await test ! -e "$1"; }

# 1. The installer installs.
doing "the installer (wine $setup /S)"
wine "$setup" /S {_wine_lock}>&-
expect "installer puts the programs, ReadMe.txt and LICENSE in place" \
    test -f "$install_dir/zelbo.exe" -a -f "$install_dir/zelbo-cli.exe" \
    -a -f "$install_dir/ReadMe.txt" -a -f "$install_dir/LICENSE" -a -f "$install_dir/uninstall.exe"
expect "Start-menu entry 乱数表作成" test -f "$shortcut"
expect "uninstall entry" registered

# 2. Without ReadMe.txt beside it, one error box before the main window.
mkdir -p "$check/bare"
cp "$install_dir/zelbo.exe" "$check/bare/"
start_wine "$check/bare/zelbo.exe"
bare=$!
main_size=
if await_titled 乱数表作成; then
    box=$window
    expect "missing ReadMe.txt: \"ﾌｧｲﾙが見つかりません.\"" box_says "$box" "ﾌｧｲﾙが見つかりません."
    screenshot no-readme
    press "$box" Return || true
    if await_titled 乱数表作成 "$box"; then
        pass "the main window follows the error box"
        main_size=$(size_of "$window")
        press "$window" alt+f x || true
    else
        fail "the main window follows the error box"
    fi
else
    fail "zelbo.exe without ReadMe.txt shows no window"
fi
expect "zelbo.exe without ReadMe.txt ends" await_ended "$bare" "zelbo.exe without ReadMe.txt"
kill "$bare" 2>/dev/null || true

# 3. Beside ReadMe.txt: the main window and no error box. The box would come
# first, and it is far smaller than the main window.
start_wine "$install_dir/zelbo.exe"
app=$!
await_titled 乱数表作成 || { fail "zelbo.exe shows no window"; finish; }
main=$window
size=$(size_of "$main")
expect "one window at start, no error box ($size, the main window ${main_size:-not seen} without ReadMe.txt)" \
    test "$(windows_named 乱数表作成 | wc -l)" -eq 1 -a "$size" = "$main_size"
what="the main window drawn" await drawn "$main" || true
screenshot main-window
focus "$main" || { fail "the main window takes the keyboard"; finish; }

# 4. 5 x 3 with blanks every 2, to the clipboard. The focus starts on the
# digits switch; Tab walks the window's tab order.
keys $(printf 'Tab %.0s' $(seq 30))           # to the blank switch
keys space Tab ctrl+a 3 Tab ctrl+a 2         # blanks on, 3 rows, every 2
keys Tab Tab Tab Down                        # the destination: clipboard
keys Tab Tab Tab ctrl+a 5 shift+Tab shift+Tab  # 5 columns, back to Make
keys space
if await_titled 情報; then
    info=$window
    screenshot request
    # Read while zelbo.exe still owns the clipboard: first as a Windows
    # program reads it, then from the X side.
    status=0
    wine "$reader" >"$check/clipboard-windows.txt" 2>"$check/reader.err" {_wine_lock}>&- || status=$?
    wine "$reader" --unicode >"$check/clipboard-unicode.txt" 2>>"$check/reader.err" {_wine_lock}>&- || status=$?
    bytes="$(bytes_of "$check/clipboard-windows.txt")"
    if [ "$status" -eq 0 ]; then
        pass "a Windows program reads text from the clipboard"
    else
        fail "a Windows program reads text from the clipboard (status $status: $(tr '\n' ' ' <"$check/reader.err"))"
    fi
    expect "Windows clipboard: the table's 25 bytes (got $bytes)" test "$bytes" -eq 25
    expect "Windows clipboard: three lines of 5 digits, a blank every 2, CR LF between them" \
        grep -qzP '\A\d\d \d\d \d\r\n\d\d \d\d \d\r\n\d\d \d\d \d\z' "$check/clipboard-windows.txt"
    expect "Windows clipboard: CF_UNICODETEXT is the same text" \
        same_text "$check/clipboard-windows.txt" "$check/clipboard-unicode.txt"
    # Wine's bridge takes the X clipboard over a moment after the program
    # has written it, and turns CR LF into LF on the way out, so the X side
    # sees the same table in 23 bytes.
    what="the table on the X clipboard" await x_clipboard_is_table || true
    expect "X clipboard (xclip): the same table, CR LF as LF by wine's bridge ($(bytes_of "$check/clipboard-x.txt") bytes)" \
        same_without_cr "$check/clipboard-windows.txt" "$check/clipboard-x.txt"
    screenshot clipboard-made
    expect "confirmation of the clipboard" box_says "$info" "乱数表をクリップボードに書きこみました。"
    close_box "$info" || true
else
    fail "no confirmation after Make to the clipboard"
fi

# 5. The same table to a file through the save dialog.
# ASCII: xdotool cannot type kanji into wine's dialog (the backend's tests cover Japanese names).
table_unix="$check/table.txt"
table_windows="$(winepath -w "$table_unix")"
# Make, and Return in the save dialog once it has the keyboard; before
# that, the path to type.
save_through_dialog() {
    press "$main" space || return 1
    if await_system_dialog; then
        pass "the save dialog is the system's (class #32770, \"$dialog_title\")"
    else
        fail "the save dialog is the system's (no window of class #32770)"
        return 1
    fi
    focus "$window" || return 1
    screenshot "$1"
    [ -z "${2:-}" ] || xdotool type --delay 40 "$2"
    keys Return
}
press "$main" shift+Tab Up Tab || true       # the destination: text file; Make
save_through_dialog save-dialog "$table_windows" || true
if await_titled 情報; then
    info=$window
    expect "saved file holds 25 bytes" test "$(bytes_of "$table_unix")" -eq 25
    expect "confirmation of the save" box_says "$info" "乱数表をテキストファイルに保存しました。"
    close_box "$info" || true
else
    fail "no confirmation after a save through the dialog"
fi

# 6. Again: the dialog offers the same path, the overwrite question comes.
cp "$table_unix" "$check/first.txt"
save_through_dialog save-dialog-again || true
if await_titled 確認; then
    question=$window
    screenshot overwrite-question
    expect "overwrite question" box_says "$question" "上書きしていいですか？"
    close_box "$question" || true
    if await_titled 情報; then
        close_box "$window" || true
    fi
    expect "overwritten file holds a new table of 25 bytes" \
        test "$(bytes_of "$table_unix")" -eq 25 -a "$(cat "$table_unix")" != "$(cat "$check/first.txt")"
else
    fail "no overwrite question for an existing file"
fi

# 7. A file another program holds.
cp "$table_unix" "$check/before-held.txt"
wine "$holder" "$table_windows" "$deadline" </dev/null >"$check/holder.out" 2>&1 {_wine_lock}>&- &
held=$!
what="zelbo_hold_file.exe to hold table.txt" await grep -q held "$check/holder.out" ||
    fail "zelbo_hold_file.exe holds table.txt ($(cat "$check/holder.out"))"
save_through_dialog save-dialog-held || true
if await_titled 確認; then
    close_box "$window" || true
fi
if await_titled 乱数表作成 "$main"; then
    error=$window
    screenshot held-file
    expect "held file: \"I/O ｴﾗｰ (32)\"" box_says "$error" "I/O ｴﾗｰ (32)"
    close_box "$error" || true
else
    fail "no error box for a file another program holds"
fi
expect "held file unchanged" cmp -s "$table_unix" "$check/before-held.txt"
kill "$held" 2>/dev/null || true
await_ended "$held" zelbo_hold_file.exe || true

# Alt+F, X ends the program.
press "$main" alt+f x || true
await_ended "$app" zelbo.exe || true
expect "Alt+F, X ends the program" test -z "$(windows_named 乱数表作成)"
# Qt's dialog keeps its settings under QtProject; the program leaves none.
expect "nothing left in the registry (HKCU\\Software\\QtProject)" no_qt_settings

# 8. The uninstaller removes everything (it runs on from a copy of itself).
doing "the uninstaller (wine uninstall.exe /S)"
wine "$install_dir/uninstall.exe" /S {_wine_lock}>&-
expect "uninstaller removes the folder" await_removed "$install_dir"
expect "uninstaller removes the Start-menu entry" await_removed "$shortcut"
expect "uninstaller removes the uninstall entry" await_unregistered

finish
