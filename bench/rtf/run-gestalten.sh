#!/usr/bin/env bash
# Reads every hostile RTF shape of bench_rtf_gestalten in a process of its
# own, stopped after a time limit (PAGOLIN_BENCH_GRENZE_S, default 60 s).
# Usage: bench/rtf/run-gestalten.sh [BUILD_DIR]   (default: build/bench)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build/bench}
grenze=${PAGOLIN_BENCH_GRENZE_S:-60}
if [ ! -x "$build/bench/rtf/bench_rtf_gestalten" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPAGOLIN_TESTS=OFF >/dev/null
    cmake --build "$build" --target bench_rtf_gestalten >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work
echo "Maschine: $(nproc) Kerne, $(uname -r), Last $(cut -d' ' -f1-3 /proc/loadavg)"
for g in $("$build/bench/rtf/bench_rtf_gestalten"); do
    # Memory is limited to 4 GB, so a shape that runs away cannot take the machine.
    if ! (ulimit -v 4194304; timeout "$grenze" "$build/bench/rtf/bench_rtf_gestalten" "$g" 2>/dev/null); then
        echo -e "$g\tabgebrochen (über $grenze s oder 4 GB)"
    fi
done
