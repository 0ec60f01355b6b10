#!/usr/bin/env bash
# Installs the build into a throwaway prefix, checks every file a desktop
# expects with its validator, and runs the installed converter on a real
# document (exit 77, skipped, where the corpus is absent; under CI that
# fails). Usage: pruefe-installation.sh BUILD_DIR [CORPUS_DIR]
set -euo pipefail
build=$1
corpus=${2:-}
. "$(dirname "$0")/pruefe-gemeinsam.sh"

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; fail "cmake --install failed"; }
rm -f "$prefix.log"

pruefe_baum "$prefix"

# Nothing lands outside the usual places under the prefix.
fremd=$(cd "$prefix" && find . -type f | grep -Ev '^\./(bin|share/(applications|metainfo|icons/hicolor|man/man1|doc/tarvek-pagolin1))/' || true)
[ -z "$fremd" ] || fail "unexpected installed files: $fremd"

# The installed converter works from its new place, on a real German document.
quelle="$corpus/rtf/striprtf-py/rtf/BVWGT_20241227_W258_2227269_1_00_01.rtf"
if [ -f "$quelle" ]; then
    QT_QPA_PLATFORM=offscreen "$prefix/bin/pagolin-convert" "$quelle" "$prefix/aus.txt" 2>"$prefix/fehler" \
        || { cat "$prefix/fehler"; fail "installed pagolin-convert failed on $quelle"; }
    grep -q 'Bundesverwaltungsgericht' "$prefix/aus.txt" || fail "converted text lacks the document's words"
    grep -q 'ü' "$prefix/aus.txt" || fail "converted text lacks its umlauts"
elif [ "${CI:-}" = true ]; then
    fail "corpus document $quelle is absent (under CI the corpus must be there)"
else
    echo "PASS: install into $prefix"
    echo "SKIP: corpus document $quelle is absent; converter run skipped"
    exit 77
fi
echo "PASS: install into $prefix"
