#!/usr/bin/env bash
# Screenshots of the main window and the About box in each Japanese font the
# package accepts, each font alone (the fontconfig files the tests use), on
# Xvfb, to look at: build/shots/<font>-main.png and <font>-about.png.
# Usage: font-shots.sh [scale]   (scale: QT_SCALE_FACTOR, 1 by default)
# Needs a build with tests (scripts/build.sh all), xvfb, xdotool and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
scale=${1:-1}
program=build/ui/zelbo
for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "font-shots.sh: $tool is missing" >&2; exit 1; }
done
[ -x "$program" ] || { echo "font-shots.sh: build first (bash scripts/build.sh all)" >&2; exit 1; }
mkdir -p build/shots
for config in build/tests/ui/fonts/*.conf; do
    font=$(basename "$config" .conf)
    shot="build/shots/$font"
    [ "$scale" = 1 ] || shot+="-x$scale"
    FONTCONFIG_FILE="$PWD/$config" QT_SCALE_FACTOR=$scale \
        xvfb-run -a -s '-screen 0 1280x800x24' bash -c '
            "$1" & program=$!
            window=$(xdotool search --sync --name "^乱数表作成$" | head -n1)
            # No window manager: give the window the keyboard by hand.
            xdotool windowfocus --sync "$window"
            sleep 1
            import -window root "$2-main.png"
            xdotool key alt+h a
            timeout 10 xdotool search --sync --name "^About ZELBO$" >/dev/null
            sleep 1
            import -window root "$2-about.png"
            kill "$program"' _ "$program" "$shot"
    echo "$shot-main.png $shot-about.png"
done
