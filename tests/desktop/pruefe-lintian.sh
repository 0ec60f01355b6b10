#!/usr/bin/env bash
# Runs Debian's package checker on the package that baue-paket.sh built:
# no error and no warning may remain. Exit 77 (skipped) where lintian is not
# installed, except under CI, where the missing tool is a failure.
# Usage: pruefe-lintian.sh PACKAGE_DIR
set -euo pipefail
out=$1
. "$(dirname "$0")/pruefe-gemeinsam.sh"

if ! command -v lintian >/dev/null; then
    [ "${CI:-}" = true ] && fail "lintian is not installed (Debian package lintian; scripts/setup.sh test installs it)"
    echo "SKIP: lintian is not installed (Debian package lintian)"
    exit 77
fi
debs=("$out"/*.deb)
[ -f "${debs[0]}" ] || fail "no package in $out"
deb=${debs[0]}

# lintian says when it runs as root; only its findings count here.
bericht=$(lintian --fail-on error,warning --no-tag-display-limit "$deb" 2>&1) || {
    echo "$bericht"
    fail "lintian rejects $(basename "$deb")"
}
befunde=$(grep -E '^[EW]: ' <<<"$bericht" || true)
[ -z "$befunde" ] || { echo "$befunde"; fail "lintian reports errors or warnings"; }
[ -z "$bericht" ] || echo "$bericht"

# The newest changelog entry is the package's version.
version=$(dpkg-deb -f "$deb" Version)
changelog=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/tarvek-pagolin1/changelog.gz | gzip -dc | head -1)
[[ $changelog == "tarvek-pagolin1 ($version) "* ]] || fail "the changelog's newest entry is not version $version: $changelog"

echo "PASS: lintian finds no error and no warning in $(basename "$deb")"
