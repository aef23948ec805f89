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
[ -f "$setup" ] && [ -f "$holder" ] && [ -f "$reader" ] && [ -f "$lister" ] || {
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
    local what="$1"
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

# An X server of its own on a free display.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$check/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$check/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$check/display")"
source scripts/wine-env.sh
cleanup() {
    wine_prefix_stop
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
# A fresh prefix, so the installer meets a system it has never seen.
rm -rf "$(wine_prefix_folder check)"
wine_prefix_start "$(wine_prefix_folder check)"

user_dir="$WINEPREFIX/drive_c/users/$(id -un)"
install_dir="$user_dir/AppData/Local/Programs/zelbo"
shortcut="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/乱数表作成.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\io.github.zelbo.Zelbo'
registered() { wine reg query "$uninstall_key" /v UninstallString >/dev/null 2>&1; }
unregistered() { ! registered; }
no_qt_settings() { ! wine reg query 'HKCU\Software\QtProject' >/dev/null 2>&1; }

# The X windows of that exact title.
windows_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; }
# Waits up to 30 s for a window of that title; prints its id.
wait_window() {
    local id
    for _ in $(seq 150); do
        id="$(windows_named "$1" | head -n 1)"
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.2
    done
    return 1
}
wait_gone() {
    for _ in $(seq 150); do
        [ -z "$(windows_named "$1")" ] && return 0
        sleep 0.2
    done
    return 1
}
# Waits up to 30 s for one of the system's own dialogs (class #32770), which
# X cannot tell from a Qt window; prints its title.
wait_system_dialog() {
    local line deadline=$((SECONDS + 30))
    while [ "$SECONDS" -lt "$deadline" ]; do
        line="$(wine "$lister" 2>/dev/null | tr -d '\r' | grep -m 1 $'^#32770\t' || true)"
        [ -n "$line" ] && { echo "${line#*$'\t'}"; return 0; }
        sleep 0.2
    done
    return 1
}
keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
# Gives window $1 the keyboard; without a window manager wine follows X's focus.
focus() { xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"; sleep 0.3; }
clipboard() { xclip -selection clipboard -o -t "${1:-UTF8_STRING}" 2>/dev/null || true; }
# The text of the message box $1, as Qt copies it on Ctrl+C.
box_text() { focus "$1"; keys ctrl+c; clipboard; }
screenshot() { import -window root "$check/$1.png"; }
# Files $1 and $2 hold the same text, not none.
same_text() { test -s "$2" && cmp -s "$1" "$2"; }
# File $2 holds text, the text of file $1 with every CR dropped.
same_without_cr() { test -s "$2" && cmp -s <(tr -d '\r' <"$1") "$2"; }

# 1. The installer installs.
wine "$setup" /S
expect "installer puts the programs, ReadMe.txt and LICENSE in place" \
    test -f "$install_dir/zelbo.exe" -a -f "$install_dir/zelbo-cli.exe" \
    -a -f "$install_dir/ReadMe.txt" -a -f "$install_dir/LICENSE" -a -f "$install_dir/uninstall.exe"
expect "Start-menu entry 乱数表作成" test -f "$shortcut"
expect "uninstall entry" registered

# 2. Without ReadMe.txt beside it, one error box before the main window.
mkdir -p "$check/bare"
cp "$install_dir/zelbo.exe" "$check/bare/"
wine "$check/bare/zelbo.exe" >/dev/null 2>&1 &
bare=$!
if box="$(wait_window 乱数表作成)"; then
    sleep 1
    screenshot no-readme
    text="$(box_text "$box")"
    expect "missing ReadMe.txt: \"ﾌｧｲﾙが見つかりません.\"" grep -q "ﾌｧｲﾙが見つかりません\\." <<<"$text"
    keys Return
    if first="$(wait_window 乱数表作成)"; then
        pass "the main window follows the error box"
        focus "$first"
        keys alt+f x
    else
        fail "the main window follows the error box"
    fi
else
    fail "zelbo.exe without ReadMe.txt shows no window"
fi
for _ in $(seq 50); do kill -0 "$bare" 2>/dev/null || break; sleep 0.2; done
kill "$bare" 2>/dev/null || true

# 3. Beside ReadMe.txt: the main window and no error box.
wine "$install_dir/zelbo.exe" >/dev/null 2>&1 &
app=$!
main="$(wait_window 乱数表作成)" || { fail "zelbo.exe shows no window"; exit 1; }
sleep 2
screenshot main-window
expect "one window at start, no error box" test "$(windows_named 乱数表作成 | wc -l)" -eq 1
focus "$main"

# 4. 5 x 3 with blanks every 2, to the clipboard. The focus starts on the
# digits switch; Tab walks the window's tab order.
for _ in $(seq 30); do keys Tab; done        # to the blank switch
keys space Tab ctrl+a 3 Tab ctrl+a 2         # blanks on, 3 rows, every 2
keys Tab Tab Tab Down                        # the destination: clipboard
keys Tab Tab Tab ctrl+a 5 shift+Tab shift+Tab  # 5 columns, back to Make
screenshot request
keys space
if info="$(wait_window 情報)"; then
    # Read while zelbo.exe still owns the clipboard: first as a Windows
    # program reads it, then from the X side.
    status=0
    wine "$reader" >"$check/clipboard-windows.txt" 2>"$check/reader.err" || status=$?
    wine "$reader" --unicode >"$check/clipboard-unicode.txt" 2>>"$check/reader.err" || status=$?
    clipboard UTF8_STRING >"$check/clipboard-x.txt"
    bytes="$(wc -c <"$check/clipboard-windows.txt")"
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
    # Wine's bridge to the X clipboard turns CR LF into LF on the way out, so
    # the X side sees the same table in 23 bytes.
    expect "X clipboard (xclip): the same table, CR LF as LF by wine's bridge ($(wc -c <"$check/clipboard-x.txt") bytes)" \
        same_without_cr "$check/clipboard-windows.txt" "$check/clipboard-x.txt"
    screenshot clipboard-made
    expect "confirmation of the clipboard" grep -q "乱数表をクリップボードに書きこみました。" \
        <<<"$(box_text "$info")"
    keys Return
    wait_gone 情報 || true
else
    fail "no confirmation after Make to the clipboard"
fi

# 5. The same table to a file through the save dialog.
# ASCII: xdotool cannot type kanji into wine's dialog (the backend's tests cover Japanese names).
table_unix="$check/table.txt"
table_windows="$(winepath -w "$table_unix")"
focus "$main"
keys shift+Tab Up Tab                        # the destination: text file; Make
save_through_dialog() {
    keys space
    if title="$(wait_system_dialog)"; then
        pass "the save dialog is the system's (class #32770, \"$title\")"
    else
        fail "the save dialog is the system's (no window of class #32770)"
    fi
    sleep 1
    screenshot save-dialog
    xdotool type --delay 40 "$table_windows"
    keys Return
}
save_through_dialog
if info="$(wait_window 情報)"; then
    expect "saved file holds 25 bytes" test "$(wc -c <"$table_unix" 2>/dev/null || echo 0)" -eq 25
    expect "confirmation of the save" grep -q "乱数表をテキストファイルに保存しました。" <<<"$(box_text "$info")"
    keys Return
    wait_gone 情報 || true
else
    fail "no confirmation after a save through the dialog"
fi

# 6. Again: the dialog offers the same path, the overwrite question comes.
cp "$table_unix" "$check/first.txt"
focus "$main"
keys space
sleep 3
keys Return
if question="$(wait_window 確認)"; then
    screenshot overwrite-question
    expect "overwrite question" grep -q "上書きしていいですか？" <<<"$(box_text "$question")"
    keys Return
    if info="$(wait_window 情報)"; then
        focus "$info"
        keys Return
    fi
    expect "overwritten file holds a new table of 25 bytes" \
        test "$(wc -c <"$table_unix")" -eq 25 -a "$(cat "$table_unix")" != "$(cat "$check/first.txt")"
else
    fail "no overwrite question for an existing file"
fi

# 7. A file another program holds.
cp "$table_unix" "$check/before-held.txt"
wine "$holder" "$table_windows" 120 >"$check/holder.out" 2>&1 &
held=$!
for _ in $(seq 100); do grep -q held "$check/holder.out" && break; sleep 0.2; done
focus "$main"
keys space
sleep 3
keys Return
if question="$(wait_window 確認)"; then
    focus "$question"
    keys Return
fi
if error="$(wait_window 乱数表作成 | grep -v "^$main\$" || true)" && [ -n "$error" ]; then
    :
fi
sleep 2
error="$(windows_named 乱数表作成 | grep -v "^$main\$" | head -n 1)"
if [ -n "$error" ]; then
    screenshot held-file
    expect "held file: \"I/O ｴﾗｰ (32)\"" grep -q "I/O ｴﾗｰ (32)" <<<"$(box_text "$error")"
    keys Return
else
    fail "no error box for a file another program holds"
fi
expect "held file unchanged" cmp -s "$table_unix" "$check/before-held.txt"
kill "$held" 2>/dev/null || true

# Alt+F, X ends the program.
focus "$main"
keys alt+f x
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.2; done
expect "Alt+F, X ends the program" test -z "$(windows_named 乱数表作成)"
# Qt's dialog keeps its settings under QtProject; the program leaves none.
expect "nothing left in the registry (HKCU\\Software\\QtProject)" no_qt_settings

# 8. The uninstaller removes everything (it runs on from a copy of itself).
wine "$install_dir/uninstall.exe" /S
for _ in $(seq 150); do [ -e "$install_dir" ] || break; sleep 0.2; done
expect "uninstaller removes the folder" test ! -e "$install_dir"
expect "uninstaller removes the Start-menu entry" test ! -e "$shortcut"
expect "uninstaller removes the uninstall entry" unregistered

echo "screenshots: $check/*.png"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
