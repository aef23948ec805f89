#!/usr/bin/env bash
# scripts/write-sums.sh writes a SHA256SUMS that sha256sum -c accepts in any
# folder holding the release files, names the commit on its first line, and
# lists the release files only: not itself, when written again, and no
# Windows cache line for a release without Windows files.
# Usage: write-sums-check.sh <scripts/write-sums.sh>
set -euo pipefail
script="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
check() { # check WHAT COMMAND...: COMMAND must succeed
    local what=$1
    shift
    if "$@" >/dev/null 2>&1; then echo "ok: $what"; else echo "FAILED: $what"; failed=1; fi
}
commit=0123456789abcdef0123456789abcdef01234567
release="$work/release"
mkdir -p "$release"
printf 'deb' >"$release/zelbo_1.0-1_amd64.deb"
printf 'zip' >"$release/zelbo-1.0-windows-x64.zip"
printf 'exe' >"$release/zelbo-1.0-windows-x64-setup.exe"

bash "$script" --windows-cache 6.4.2-3.0.22 "$release" "$commit" "zelbo 1.0" || failed=1
sums="$release/SHA256SUMS"
check "the first line names the commit" grep -q "^# zelbo 1.0 from commit $commit\$" <(head -n 1 "$sums")
check "the tools it was built with" grep -q '^# Built on .* with:$' "$sums"
check "the Windows cache's versions" grep -q '^#   static qtbase and libcrypto .* 6.4.2-3.0.22 ' "$sums"
# Where a user keeps the download: another folder, the same names, and the
# folder it was made in gone.
mkdir "$work/downloads"
cp "$release"/zelbo* "$work/downloads/"
mv "$release" "$work/published"
release="$work/published"
sums="$release/SHA256SUMS"
check "sha256sum -c passes in another folder" bash -c "cd '$work/downloads' && sha256sum -c --strict '$sums'"
check "every release file is listed" test "$(grep -vc '^#' "$sums")" -eq 3
printf 'changed' >"$work/downloads/zelbo-1.0-windows-x64.zip"
check "a changed file fails sha256sum -c" bash -c "! (cd '$work/downloads' && sha256sum -c '$sums')"

bash "$script" "$release" "$commit" "zelbo 1.0" || failed=1
check "written again, it does not list itself" bash -c "! grep -q ' SHA256SUMS\$' '$sums' && cd '$release' && sha256sum -c --strict SHA256SUMS"
check "no Windows cache line without Windows files" bash -c "! grep -q 'static qtbase' '$sums'"

mkdir "$work/empty"
check "a folder without release files is an error" bash -c "! bash '$script' '$work/empty' '$commit' 'zelbo 1.0'"
exit $failed
