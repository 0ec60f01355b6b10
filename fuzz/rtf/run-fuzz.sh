#!/usr/bin/env bash
# Runs the RTF reader's fuzzer for a bounded time: a fresh working corpus in
# a temporary folder first (new inputs go there), the shared RTF corpus as
# read-only seeds. Without the shared corpus it runs from scratch and says so.
# Inputs up to 1 MB, so that hostile shapes (rows of thousands of cells,
# tables of thousands of rows, font tables of thousands of fonts) are reachable.
# Usage: run-fuzz.sh FUZZER SECONDS CORPUS_DEFAULT
set -u
fuzzer=$1 seconds=$2
corpus=${PAGOLIN_CORPUS:-$3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seeds=()
if [ -d "$corpus/rtf" ]; then
    seeds=("$corpus/rtf")
elif [ "${CI:-}" = true ]; then
    echo "FAIL: kein RTF-Korpus unter $corpus (unter CI ein Fehler)." >&2
    exit 1
else
    echo "Kein RTF-Korpus unter $corpus gefunden: der Fuzzer startet ohne Startdateien."
fi
exec "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=1048576 -timeout=30 \
    "$work" "${seeds[@]}"
