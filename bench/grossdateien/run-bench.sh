#!/bin/sh
# Big-document benchmark: builds bench_grossdateien in the given build folder
# and runs it offscreen with private settings folders.
#   bench/grossdateien/run-bench.sh BUILD-FOLDER [--laeufe N] [--nur TEIL] [--ohne100]
# TEIL: boden, start, oeffnen, rtf, tippen, speichern, rtf-zeilen, schliessen.
# PAGOLIN_BENCH_GRENZE_S (default 180) stops a case that freezes longer.
set -eu
bau=${1:?Build-Ordner fehlt}
shift
quelle=$(cd "$(dirname "$0")/../.." && pwd)
[ -f "$bau/build.ninja" ] || cmake -S "$quelle" -B "$bau" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$bau" -j2 --target bench_grossdateien >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/laufzeit" "$tmp/konfig" "$tmp/zustand"
XDG_RUNTIME_DIR="$tmp/laufzeit" XDG_CONFIG_HOME="$tmp/konfig" XDG_STATE_HOME="$tmp/zustand" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" \
    "$bau/bench/grossdateien/bench_grossdateien" "$@" 2>&1 | grep -v 'propagateSizeHints'
