#!/usr/bin/env bash
# With mozc switched on for the window, as a Japanese desktop has it, typing
# 34 and Enter gives "34" in the number fields whose input method is off, and
# mozc sends them neither a preedit nor text, while the tab interval field,
# left to the system, composes "３４". Through
# either input method framework Debian ships mozc for: fcitx5 (its Qt 6
# frontend) or ibus (Qt's own plugin). On Xvfb with a D-Bus session and a
# daemon of its own, as the user running it or, for root, as user 65534:
# mozc's server does not run as root.
# Usage: input-method-check.sh fcitx|ibus <typing_window>
# ZELBO_SHOT_DIR=DIR keeps a screenshot of each field after 3 and 4, before Enter.
# Exit 77 (skipped) with the reason when a tool is missing.
set -euo pipefail
framework=$1
window=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/display-session.sh"
need Xvfb xvfb
need dbus-daemon dbus
need xdotool xdotool
plugins='/usr/lib/*/qt6/plugins/platforminputcontexts'
case "$framework" in
    fcitx)
        need fcitx5 fcitx5
        need fcitx5-remote fcitx5
        compgen -G '/usr/lib/*/fcitx5/fcitx5-mozc.so' >/dev/null ||
            skip "mozc for fcitx5 is missing (apt-get install fcitx5-mozc)"
        compgen -G "$plugins/libfcitx5platforminputcontextplugin.so" >/dev/null ||
            skip "fcitx5's Qt 6 frontend is missing (apt-get install fcitx5-frontend-qt6)" ;;
    ibus)
        need ibus-daemon ibus
        need ibus ibus
        [ -e /usr/share/ibus/component/mozc.xml ] ||
            skip "mozc for ibus is missing (apt-get install ibus-mozc)"
        compgen -G "$plugins/libibusplatforminputcontextplugin.so" >/dev/null ||
            skip "Qt's ibus plugin is missing (apt-get install libqt6gui6)" ;;
    *) echo "input-method-check.sh: fcitx or ibus, not '$framework'" >&2; exit 2 ;;
esac

start_xvfb
if [ "$(id -u)" = 0 ]; then enter_user 65534; else enter_user "$(id -u)"; fi
mkdir "$work/bin"
cp "$window" "$work/bin/"
window="$work/bin/$(basename "$window")"
export HOME="$home" XDG_RUNTIME_DIR="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# The user's own processes, since the bus takes no other user; those in the
# background are the process itself, for the cleanup to end.
user() { "${as[@]}" "$@"; }
"${as[@]}" dbus-daemon --session --nofork --nopidfile --print-address=3 \
    3>"$work/bus" >"$work/bus.log" 2>&1 &
own $!
await grep -q . "$work/bus" || { cat "$work/bus.log" >&2; exit 1; }
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")

# The daemon, in a process group of its own so that mozc's server, which it
# starts and which leaves it, goes with it; the Qt plugin that talks to it.
case "$framework" in
    fcitx)
        # One group, US keys and mozc, as a Japanese user's profile has it.
        "${as[@]}" mkdir -p "$XDG_CONFIG_HOME/fcitx5"
        "${as[@]}" tee "$XDG_CONFIG_HOME/fcitx5/profile" >/dev/null <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
PROFILE
        "${as[@]}" setsid fcitx5 --keep >"$work/daemon.log" 2>&1 &
        daemon=$!
        # fcitx5-remote answers once the daemon is on the bus.
        ready() { user fcitx5-remote >/dev/null 2>&1; } ;;
    ibus)
        # Mozc in Hiragana as soon as a field takes it, as a user who has
        # switched it on; ibus itself has no on and off.
        "${as[@]}" mkdir -p "$XDG_CONFIG_HOME/mozc"
        "${as[@]}" tee "$XDG_CONFIG_HOME/mozc/ibus_config.textproto" >/dev/null <<'CONFIG'
engines {
  name : "mozc-jp"
  longname : "Mozc"
  layout : "default"
  layout_variant : ""
  layout_option : ""
  rank : 80
}
active_on_launch: True
CONFIG
        "${as[@]}" setsid ibus-daemon --panel=disable --emoji-extension=disable \
            >"$work/daemon.log" 2>&1 &
        daemon=$!
        # Mozc is the engine once the daemon has read its components.
        ready() {
            user ibus engine mozc-jp >/dev/null 2>&1 || true
            [ "$(user ibus engine 2>/dev/null)" = mozc-jp ]
        } ;;
esac
trap 'kill -- -"$daemon" 2>/dev/null || true; cleanup' EXIT
if ! await ready; then
    cat "$work/daemon.log" >&2
    exit 1
fi

mkfifo "$work/commands"
exec 5<>"$work/commands"
QT_IM_MODULE=$framework "${as[@]}" "$window" <"$work/commands" >"$work/window.log" 2>"$work/window.err" &
own $!
if ! await xdotool search --onlyvisible --name '乱数表作成' >"$work/id" 2>/dev/null; then
    cat "$work/window.err" >&2
    exit 1
fi
focus "$(head -n1 "$work/id")" || exit 1

# said N PATTERN: a line after the first N of the window's report matches.
said() { tail -n +"$(($1 + 1))" "$work/window.log" | grep -qx -- "$2"; }
# typed NAME: the last text NAME took, once it has two characters.
typed() {
    local text
    text=$(grep "^text $1 " "$work/window.log" | tail -n1) || return 1
    text=${text#"text $1 "}
    [ ${#text} -ge 2 ] && echo "$text"
}

# focus_and_type NAME: NAME gets the focus, the keys 3, 4 and Enter go to
# the window, and the field's text is told on standard output.
focus_and_type() {
    local seen
    seen=$(wc -l <"$work/window.log")
    echo "focus $1" >&5
    if ! await said "$seen" "focused $1"; then
        cat "$work/window.log" "$work/window.err" >&2
        exit 1
    fi
    xdotool key --delay 100 3 4
    # What the screen shows between the keys and Enter (a preedit or not).
    [ -z "${ZELBO_SHOT_DIR:-}" ] ||
        import -window root "$ZELBO_SHOT_DIR/input-method-$framework-$1.png"
    xdotool key Return
    # The keys are through once the field holds two characters or the input
    # method has committed its text, which the field may have dropped.
    through() { typed "$1" >/dev/null || grep -q "^commit $1 " "$work/window.log"; }
    if ! await through "$1"; then
        echo "$1: the keys gave no two characters:" >&2
        cat "$work/window.log" >&2
        exit 1
    fi
    typed "$1" || true
}

failed=0
# The field left to the system shows that mozc is on and composing.
echo "focus EditColTab" >&5
await grep -qx "focused EditColTab" "$work/window.log"
if [ "$framework" = fcitx ]; then
    user fcitx5-remote -o
    await [ "$(user fcitx5-remote)" = 2 ] || { echo "fcitx5 did not switch mozc on" >&2; exit 1; }
fi
composed=$(focus_and_type EditColTab)
if [ "$composed" != "３４" ] || ! grep -q "^preedit EditColTab " "$work/window.log"; then
    echo "EditColTab: mozc gave \"$composed\", not the full-width \"３４\" through a preedit; the input method is not on" >&2
    cat "$work/window.log" >&2
    exit 1
fi
# What the input method sent the field, preedit or text, whether the field
# kept it or not.
sent() { { grep -E "^(preedit|commit) $1 " "$work/window.log" || true; } | cut -d' ' -f1,3- | paste -sd';' -; }
for field in EditCol EditRow EditColSpc EditRowSpc; do
    got=$(focus_and_type "$field")
    composing=$(sent "$field")
    if [ "$got" = 34 ] && [ -z "$composing" ]; then
        echo "$field: 34"
    else
        echo "$field: typing 34 gave \"$got\" ($(printf %s "$got" | od -An -tx1 | tr -s ' '))${composing:+, the input method sent $composing}" >&2
        failed=1
    fi
done
exit $failed
