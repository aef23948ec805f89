# Sourced by the Windows scripts: a wine prefix of the project's own, set up
# for Qt 6 and Japanese text, and a wineserver that outlives each program.
#   wine_prefix_folder NAME    the folder of prefix NAME, in the cache beside
#                              the static libraries (not in the source tree);
#                              ZELBO_WINE_PREFIXES names another folder for
#                              them, so two checks can run side by side
#   wine_prefix_start FOLDER [fresh]
#                              makes the prefix when missing (or anew, with
#                              fresh), starts its server
#   wine_hold_desktop EXE      starts the desktop and keeps it up (EXE is
#                              the build's zelbo_hold_desktop.exe)
#   wine_prefix_stop           ends the server and every program in the prefix,
#                              once wine_prefix_start holds it
#   wine_fixed_layout CMD...   runs CMD (ctest over Windows tests) with the
#                              fixed address layout every wine needs

# Debian's wine has no preloader to reserve the addresses Windows programs
# expect before anything else is mapped: with the address layout random, a
# library or the stack sometimes lands on the shared user data page at
# 0x7ffe0000 and the program ends at once, without a word on its output
# ("failed to map the shared user data: c0000018" under WINEDEBUG=err+all),
# about once in several hundred starts on a busy machine. Without
# randomisation that page is always free. A container that forbids the
# personality call keeps the random layout.
if setarch "$(uname -m)" -R true 2>/dev/null; then
    _wine_fixed=(setarch "$(uname -m)" -R)
else
    _wine_fixed=()
fi
wine_fixed_layout() {
    if [ ${#_wine_fixed[@]} -gt 0 ]; then "${_wine_fixed[@]}" "$@"; else "$@"; fi
}
# Every wine program the scripts start, started so.
wine() { wine_fixed_layout /usr/bin/wine "$@"; }
wineboot() { wine_fixed_layout /usr/bin/wineboot "$@"; }
winecfg() { wine_fixed_layout /usr/bin/winecfg "$@"; }
winepath() { wine_fixed_layout /usr/bin/winepath "$@"; }

wine_prefix_folder() {
    echo "${ZELBO_WINE_PREFIXES:-${XDG_CACHE_HOME:-$HOME/.cache}/zelbo-windows}/wine-$1"
}

# Debian's IPA Gothic fonts (fonts-ipafont-gothic).
IPA_FONT_DIR=/usr/share/fonts/opentype/ipafont-gothic

# Windows' Japanese families under both names, and its dialog fonts, resolve
# to the IPA fonts: a prefix has no Windows fonts, so a window asking for
# "ＭＳ Ｐゴシック" would otherwise draw boxes.
_wine_font_replacements() {
    local reg="$WINEPREFIX/zelbo-fonts.reg" key
    {
        printf 'Windows Registry Editor Version 5.00\r\n\r\n'
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
        for key in "ＭＳ Ｐゴシック" "MS PGothic" "MS UI Gothic" "MS Shell Dlg" "MS Shell Dlg 2" \
                   "Tahoma" "Yu Gothic UI" "Meiryo"; do
            printf '"%s"="IPAPGothic"\r\n' "$key"
        done
        for key in "ＭＳ ゴシック" "MS Gothic"; do
            printf '"%s"="IPAGothic"\r\n' "$key"
        done
    } | iconv -f UTF-8 -t UTF-16 >"$reg"
    wine regedit /S "$(winepath -w "$reg")"
}

wine_prefix_start() {
    export WINEPREFIX="$1"
    export WINEARCH=win64 WINEDEBUG=-all
    # No Mono or Gecko: nothing asks to download them. No menu builder:
    # it would leave menus and icons of the prefix in the user's home.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    # Wine names Unix files in the locale's character set: without a UTF-8
    # one (a login shell with no LANG) it cannot make a Japanese file name.
    # A UTF-8 locale of the caller's, Japanese or not, stays.
    [ "$(locale charmap 2>/dev/null)" = UTF-8 ] || export LC_ALL=C.UTF-8
    # One run at a time in a prefix: a second one (another build tree, the
    # Windows check beside the window's build) waits here rather than share
    # the server, whose end at the first one's finish would kill the second
    # one's tests. Held until this shell ends; the long-lived programs
    # started below do not inherit it, so a run killed with -9 holds nothing.
    mkdir -p "$(dirname "$WINEPREFIX")"
    exec {_wine_lock}>"$WINEPREFIX.lock"
    if ! flock -n "$_wine_lock"; then
        echo "wine-env.sh: waiting for the other run in $WINEPREFIX to end"
        flock "$_wine_lock"
    fi
    _wine_locked=1
    # Made anew only under the lock: before it, the prefix may be in use.
    [ "${2:-}" != fresh ] || rm -f "$WINEPREFIX/.zelbo-ready"
    if [ ! -f "$WINEPREFIX/.zelbo-ready" ]; then
        # A server left over from a killed run would outlive its folder.
        [ ! -d "$WINEPREFIX" ] || _wine_server_end
        rm -rf "$WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        wineboot -i >/dev/null 2>&1
        # Qt 6 wants Windows 10; wine 8 starts as Windows 7.
        winecfg -v win10 >/dev/null 2>&1
        local fonts="$WINEPREFIX/drive_c/windows/Fonts" font
        for font in ipag.ttf ipagp.ttf; do
            [ -f "$IPA_FONT_DIR/$font" ] && cp "$IPA_FONT_DIR/$font" "$fonts/"
        done
        _wine_font_replacements >/dev/null 2>&1
        wineserver -w
        touch "$WINEPREFIX/.zelbo-ready"
    fi
    # A persistent server, up before any program runs: started in the
    # background as it was, a program could come first and start a server of
    # its own that ends a few seconds later, under the tests' feet (a test
    # then ended at once with no output), and the next one a test starts
    # inside ctest's pipe keeps that open. wineserver -p returns once it
    # listens; it fails while another server of the prefix runs, which is
    # left over from a run that was killed, and is ended first.
    if ! wineserver -p </dev/null >/dev/null 2>&1 {_wine_lock}>&-; then
        _wine_server_end
        wineserver -p </dev/null >/dev/null 2>&1 {_wine_lock}>&-
    fi
    # Wine's own services start here, apart from any output pipe too.
    wine cmd /c exit </dev/null >/dev/null 2>&1 {_wine_lock}>&-
}

# Wine gives a program's first window 10 s to wait for the desktop to start,
# and closes the desktop a second after its last user ends: under load, a
# test that came in such a gap could make no window. Held by a program of
# its own, the desktop starts once, with time to spare, and stays.
wine_hold_desktop() {
    local ready="$WINEPREFIX/.desktop-up" holder try
    for try in 1 2 3; do
        rm -f "$ready"
        wine "$1" "$(winepath -w "$ready")" </dev/null >/dev/null 2>&1 {_wine_lock}>&- &
        holder=$!
        for _ in $(seq 1200); do
            [ -f "$ready" ] && return 0
            kill -0 "$holder" 2>/dev/null || break
            sleep 0.1
        done
        kill "$holder" 2>/dev/null || true
    done
    echo "wine-env.sh: wine's desktop did not start in three tries" >&2
    return 1
}

wine_prefix_stop() {
    # Before the lock, the prefix may be another run's.
    [ "${_wine_locked:-}" = 1 ] || return 0
    _wine_server_end
}

# Debian's wineserver keeps its socket in a folder of its own,
# $TMPDIR/wine-XXXXXX/server-<device>-<inode of the prefix>, which it leaves
# behind when it is ended: once the server is gone, the prefix's goes too.
_wine_server_end() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    local server folder
    server="server-$(printf '%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))"
    for folder in "${TMPDIR:-/tmp}"/wine-*/"$server"; do
        [ -d "$folder" ] && [ -O "$folder" ] || continue
        rm -rf "$folder"
        rmdir "$(dirname "$folder")" 2>/dev/null || true
    done
}
