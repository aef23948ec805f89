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
# and a file another program holds gives "I/O ｴﾗｰ (32)"; a save to
# C:\users\<user>\デスクトップ\表\乱数表.txt, the path pasted into the dialog
# through the clipboard (xclip, then Ctrl+V), writes exactly that file with
# the table, in the Japanese ANSI code page (932), where the dialog speaks
# Japanese, and in a second start in the Western one (1252), which lacks
# every Japanese character and where it speaks English; the program leaves
# nothing in the registry; the uninstaller removes everything. Screenshots
# go to <build>/check/.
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
# The program runs in a Japanese and a Western locale: wine takes its ANSI
# code page (932, 1252) and the language of the system's dialogs from the
# locale a program starts in, which the host need not have. LANGUAGE would
# override the language, so it goes.
locales="$build/locales"
bash tests/support/make-locales.sh "$locales" ja_JP en_US >/dev/null
unset LANGUAGE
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
# start_zelbo LOCALE: the installed zelbo.exe so, in LOCALE; its process in
# app.
start_zelbo() {
    wine_fixed_layout env LOCPATH="$locales" LC_ALL="$1" /usr/bin/wine "$install_dir/zelbo.exe" \
        </dev/null >/dev/null 2>&1 {_wine_lock}>&- &
    app=$!
}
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
# title in dialog_title, its buttons' texts in dialog_buttons ("|" between),
# its X window in window.
await_system_dialog() {
    _listed() {
        local listing line
        listing="$(wine "$lister" </dev/null 2>/dev/null {_wine_lock}>&- | tr -d '\r')" || return 1
        line="$(grep $'^#32770\t' <<<"$listing")" || return 1
        line=${line%%$'\n'*}
        dialog_title=${line#*$'\t'}
        dialog_buttons=$(awk -F'\t' '$1 != "" { dialog = $1 == "#32770" && !seen++ }
                                     dialog && $2 == "Button" { print $3 }' <<<"$listing" | paste -sd '|')
    }
    what="a window of class #32770 listed by zelbo_list_windows.exe" await _listed &&
        await_titled "$dialog_title" "$main"
}
size_of() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^\(WIDTH\|HEIGHT\)=//p' | paste -sd x; }
# The window shows more than a few colours: drawn, not only mapped.
drawn() { [ "$(import -window "$1" png:- 2>/dev/null | identify -format %k - 2>/dev/null)" -gt 16 ] 2>/dev/null; }
keys() { xdotool key --delay 60 "$@"; }
# table_keys [DESTINATION-KEY]: in the main window just started, the focus
# on the digits switch, the keys for a 5 x 3 table with blanks every 2 to a
# text file, or to the clipboard with Down; the focus ends on Make. Tab
# walks the window's tab order.
table_keys() {
    keys $(printf 'Tab %.0s' $(seq 30))           # to the blank switch
    keys space Tab ctrl+a 3 Tab ctrl+a 2         # blanks on, 3 rows, every 2
    keys Tab Tab Tab ${1:-}                      # the destination
    keys Tab Tab Tab ctrl+a 5 shift+Tab shift+Tab  # 5 columns, back to Make
}
# press WINDOW KEYS...: the keys once the window has the keyboard.
press() {
    local target=$1
    shift
    focus "$target" && keys "$@"
}
clipboard() { xclip -selection clipboard -o -t "${1:-UTF8_STRING}" 2>/dev/null || true; }
clipboard_has() { grep -qF "$1" <<<"$(clipboard)"; }
# A Windows program reads exactly that text as CF_UNICODETEXT.
windows_clipboard_is() { [ "$(wine "$reader" --unicode </dev/null 2>/dev/null {_wine_lock}>&-)" = "$1" ]; }
# await_name PATH: the dialog's name field (its Edit control, as Windows
# lists it) holds PATH.
await_name() {
    _named() { wine "$lister" </dev/null 2>/dev/null {_wine_lock}>&- | tr -d '\r' | grep -qxF $'\tEdit\t'"$1"; }
    what="the dialog's name field to hold \"$1\"" await _named "$1"
}
# type_name PATH: typed into the focused field, as a user types it.
type_name() { xdotool type --delay 40 "$1" && await_name "$1"; }
# paste_name PATH: pasted over the focused field's text, as a user hands over
# a name the keyboard has no keys for (xdotool cannot type kanji into wine's
# dialog): on the X clipboard in UTF-8 (xclip, serving it until end_paste or
# the script's end), once a Windows program reads it there as CF_UNICODETEXT
# through wine's bridge, the field's text selected and Ctrl+V.
paste_name() {
    printf %s "$1" | xclip -selection clipboard -quiet -i >/dev/null 2>&1 &
    paster=$!
    pids+=("$paster")
    what="\"$1\" on the Windows clipboard (CF_UNICODETEXT)" await windows_clipboard_is "$1" || return 1
    keys Home shift+End ctrl+v && await_name "$1"
}
end_paste() {
    [ -n "${paster:-}" ] || return 0
    kill "$paster" 2>/dev/null || true
    await_ended "$paster" xclip && paster=
}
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
# The 5 x 3 table with blanks every 2: three lines of 5 digits, CR LF
# between them, 25 bytes.
table_lines='\A\d\d \d\d \d\r\n\d\d \d\d \d\r\n\d\d \d\d \d\z'
holds_table() { [ "$(bytes_of "$1")" -eq 25 ] && grep -qzP "$table_lines" "$1"; }
# new_table FILE EARLIER: FILE holds the table, another than EARLIER holds.
new_table() { holds_table "$1" && ! cmp -s "$1" "$2"; }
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
# first, and it is far smaller than the main window. The program runs in the
# Japanese locale from here on, as a Japanese user's does.
start_zelbo ja_JP.UTF-8
await_titled 乱数表作成 || { fail "zelbo.exe shows no window"; finish; }
main=$window
size=$(size_of "$main")
expect "one window at start, no error box ($size, the main window ${main_size:-not seen} without ReadMe.txt)" \
    test "$(windows_named 乱数表作成 | wc -l)" -eq 1 -a "$size" = "$main_size"
what="the main window drawn" await drawn "$main" || true
screenshot main-window
focus "$main" || { fail "the main window takes the keyboard"; finish; }

# 4. 5 x 3 with blanks every 2, to the clipboard.
table_keys Down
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
        grep -qzP "$table_lines" "$check/clipboard-windows.txt"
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
table_unix="$check/table.txt"
table_windows="$(winepath -w "$table_unix")"
# save_through_dialog SCREENSHOT [NAME-COMMAND PATH]: Make, and Return in
# the save dialog once it has the keyboard; before that, the path entered
# (type_name, paste_name) and a second screenshot (SCREENSHOT-named).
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
    if [ $# -ge 2 ]; then
        "${@:2}" || return 1
        screenshot "$1-named"
    fi
    keys Return
}
press "$main" shift+Tab Up Tab || true       # the destination: text file; Make
save_through_dialog save-dialog type_name "$table_windows" || true
if await_titled 情報; then
    info=$window
    expect "saved file holds the table's 25 bytes" holds_table "$table_unix"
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
    expect "overwritten file holds a new table of 25 bytes" new_table "$table_unix" "$check/first.txt"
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

# 8. A Japanese name in a Japanese folder, pasted into the dialog, in the
# Japanese code page (932) and, in a second start, in the Western one (1252),
# which has none of its characters: the program must write exactly that
# file, whatever the code page.
japanese_dir="$user_dir/デスクトップ/表"
japanese_file="$japanese_dir/乱数表.txt"
japanese_windows="C:\\users\\$(id -un)\\デスクトップ\\表\\乱数表.txt"
mkdir -p "$japanese_dir"
# The dialog's buttons say WORD (wine's own words: キャンセル, Cancel).
buttons_say() { [[ "|$dialog_buttons|" == *"|$1|"* ]]; }
only_file_is() { [ "$(ls -A "$1")" = "$2" ]; }
# save_japanese CODE-PAGE CANCEL: the save to that name and its checks; the
# dialog's cancel button says CANCEL, in the language the locale gives.
save_japanese() {
    rm -f "$japanese_file"
    dialog_buttons=
    save_through_dialog "save-dialog-japanese-$1" paste_name "$japanese_windows" || true
    expect "code page $1: the dialog's buttons say \"$2\" ($dialog_buttons)" buttons_say "$2"
    if await_titled 情報; then
        info=$window
        expect "code page $1: $japanese_windows holds the table's 25 bytes" holds_table "$japanese_file"
        expect "code page $1: 乱数表.txt is the only file in the folder ($(ls -A "$japanese_dir" | paste -sd ' '))" \
            only_file_is "$japanese_dir" 乱数表.txt
        expect "code page $1: confirmation of the save" box_says "$info" "乱数表をテキストファイルに保存しました。"
        close_box "$info" || true
    else
        fail "code page $1: no confirmation after a save to $japanese_windows"
    fi
    end_paste || true
}
save_japanese 932 キャンセル

# Alt+F, X ends the program.
press "$main" alt+f x || true
await_ended "$app" zelbo.exe || true
expect "Alt+F, X ends the program" test -z "$(windows_named 乱数表作成)"

# The second start, in the Western locale: the table set up anew, to a text
# file.
start_zelbo en_US.UTF-8
if await_titled 乱数表作成 && main=$window && what="the main window drawn" await drawn "$main" &&
    focus "$main"; then
    table_keys
    save_japanese 1252 Cancel
    press "$main" alt+f x || true
else
    fail "code page 1252: zelbo.exe shows no window that takes the keyboard"
fi
expect "code page 1252: Alt+F, X ends the program" await_ended "$app" zelbo.exe
# Qt's dialog keeps its settings under QtProject; the program leaves none.
expect "nothing left in the registry (HKCU\\Software\\QtProject)" no_qt_settings

# 9. The uninstaller removes everything (it runs on from a copy of itself).
doing "the uninstaller (wine uninstall.exe /S)"
wine "$install_dir/uninstall.exe" /S {_wine_lock}>&-
expect "uninstaller removes the folder" await_removed "$install_dir"
expect "uninstaller removes the Start-menu entry" await_removed "$shortcut"
expect "uninstaller removes the uninstall entry" await_unregistered

finish
