#!/usr/bin/env bash
# Prints every skipped test with its reason, from the JUnit report ctest
# writes with --output-junit: ctest itself only counts skips. It names the
# tests ctest skipped (GoogleTest's GTEST_SKIP, a skip return code) and the
# cases skipped inside a test that passed (QSKIP, GTEST_SKIP in a whole-binary
# run such as the ordinary user's rerun).
# Usage: skip-reasons.sh <ctest JUnit report>
set -euo pipefail
report=$1
[ -f "$report" ] || { echo "skip-reasons.sh: no report $report" >&2; exit 2; }
awk '
function unxml(s) {
    gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s)
    gsub(/&apos;/, "\047", s); gsub(/&amp;/, "\\&", s)
    return s
}
function show(what, reason) {
    if (!shown++) print "Skipped, and why:"
    print "  " what ": " reason
}
/<testcase / {
    match($0, /name="[^"]*"/)
    name = unxml(substr($0, RSTART + 6, RLENGTH - 7))
    sub(/  # GetParam\(\) = .*/, "", name)
    notrun = $0 ~ /status="notrun"/
    found = 0; inside = 0; skipping = 0; said = ""
    next
}
/<system-out>/ { inside = 1; sub(/.*<system-out>/, "") }
inside {
    last = sub(/<\/system-out>.*/, "")
    line = unxml($0)
    if (skipping) {
        if (line ~ /^\[  SKIPPED \] /) {
            sub(/^\[  SKIPPED \] /, "", line); sub(/ \([0-9]+ ms\)$/, "", line)
            what = name
            if (substr(name, length(name) - length(line)) != "/" line) what = name " > " line
            show(what, reason)
            found = 1; skipping = 0
        } else {
            if (line != "") reason = reason (reason == "" ? "" : " ") line
        }
    } else if (line ~ /: Skipped$/) {
        skipping = 1; reason = ""
    } else if (line ~ /^SKIP   : /) {
        sub(/^SKIP   : /, "", line); show(name, line); found = 1
    } else if (line != "" && line !~ /^(Running main\(\)|Note: Google Test filter|\[)/) {
        said = said (said == "" ? "" : "; ") line
    }
    if (last) inside = 0
}
/<\/testcase>/ && notrun && !found { show(name, said == "" ? "(no reason given)" : said) }
' "$report"
