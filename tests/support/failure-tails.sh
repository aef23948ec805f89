#!/usr/bin/env bash
# Prints every failed test with the last lines of its output, from the JUnit
# report ctest writes with --output-junit. The whole output is printed where
# the test fails, hundreds of lines above the end of a long run; this is for
# the end, where a reader of a cut log looks first.
# Usage: failure-tails.sh <ctest JUnit report> [lines per test, default 15]
set -euo pipefail
report=$1
lines=${2:-15}
[ -f "$report" ] || { echo "failure-tails.sh: no report $report" >&2; exit 2; }
awk -v keep="$lines" '
function unxml(s) {
    gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s)
    gsub(/&apos;/, "\047", s); gsub(/&amp;/, "\\&", s)
    return s
}
/<testcase / {
    match($0, /name="[^"]*"/)
    name = unxml(substr($0, RSTART + 6, RLENGTH - 7))
    sub(/  # GetParam\(\) = .*/, "", name)
    match($0, /time="[^"]*"/)
    seconds = substr($0, RSTART + 6, RLENGTH - 7)
    failed = $0 ~ /status="fail"/
    inside = 0; n = 0
    next
}
failed && /<system-out>/ { inside = 1; sub(/.*<system-out>/, "") }
failed && inside {
    last = sub(/<\/system-out>.*/, "")
    if (!(last && $0 == "")) tail[n++ % keep] = unxml($0)
    if (last) inside = 0
}
failed && /<\/testcase>/ {
    printf "%s (after %.1f s)%s\n", name, seconds, (n > keep ? ", its last " keep " lines:" : ":")
    for (i = (n > keep ? n - keep : 0); i < n; i++) print "    " tail[i % keep]
    failed = 0
}
' "$report"
