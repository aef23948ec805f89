#!/usr/bin/env bash
# Runs zelbo-cli's console tests on the display xvfb-run gives them, in a
# wine prefix of their own: wine draws a console on the desktop its first
# program started, and the test prefix's desktop was started without one.
# Usage: xvfb-run -a bash console-on-a-display.sh <source tree> <cli_tests.exe>
set -euo pipefail
source "$1/scripts/wine-env.sh"
wine_prefix_start "$(wine_prefix_folder console)"
trap wine_prefix_stop EXIT
ZELBO_CONSOLE_EXPECTED=1 wine "$2" '--gtest_filter=*CliConsole*'
