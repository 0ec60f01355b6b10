#!/usr/bin/env bash
# Benchmark of the RTF engine beside pandoc, on the corpus's 20 MB document
# and a 5 MB document made by the same generator (to show that time and
# memory grow linearly). Prints one line per measurement.
# Usage: bench/rtf/run-bench.sh [BUILD_DIR]   (default: build/bench)
# Needs python3 and /usr/bin/time; pandoc (Debian package "pandoc") is the
# peer: the script installs it when it may (root), else skips it and says so.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build/bench}
corpus=${PAGOLIN_CORPUS:-$top/../shared/corpus}
big=$corpus/rtf-bench/big-20mb.rtf.gz
gen=$corpus/rtf-bench/gen-big-rtf.py
[ -f "$big" ] || { echo "Kein Benchmark-Dokument unter $big: Benchmark übersprungen."; exit 0; }

if [ ! -x "$build/bench/rtf/bench_rtf" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPAGOLIN_TESTS=OFF >/dev/null
    cmake --build "$build" --target bench_rtf >/dev/null
fi
if ! command -v pandoc >/dev/null && [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends pandoc >/dev/null 2>&1 || true
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gzip -dc "$big" > "$work/big-20mb.rtf"
python3 "$gen" --size-mb 5 "$work/big-5mb.rtf"

export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work
echo "Maschine: $(nproc) Kerne, $(uname -r), Last $(cut -d' ' -f1-3 /proc/loadavg)"
for f in "$work/big-5mb.rtf" "$work/big-20mb.rtf"; do
    # Best of three runs for time; peak memory of the process.
    "$build/bench/rtf/bench_rtf" "$f" 3 2>/dev/null | sed "s|$work/||"
done
if command -v pandoc >/dev/null; then
    for f in "$work/big-5mb.rtf" "$work/big-20mb.rtf"; do
        /usr/bin/time -f "pandoc $(basename "$f"): %e s, Spitze %M KB" \
            pandoc -f rtf -t plain --wrap=none "$f" -o /dev/null
    done
else
    echo "pandoc fehlt: Vergleich übersprungen."
fi
