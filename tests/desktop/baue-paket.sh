#!/usr/bin/env bash
# Builds the Debian package with CPack into OUT_DIR (emptied first), for the
# package checks that follow. Usage: baue-paket.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$1
out=$2
. "$(dirname "$0")/pruefe-gemeinsam.sh"

rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 \
    || { cat "$out/cpack.log"; fail "cpack -G DEB failed"; }
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, got: ${debs[*]}"
echo "PASS: built $(basename "${debs[0]}")"
