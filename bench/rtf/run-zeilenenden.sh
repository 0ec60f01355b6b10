#!/usr/bin/env bash
# Plain text of nothing but line ends (10 MB of LF, of CR, of CR LF/LF/CR
# mixed) converted to RTF by pagolin-convert: wall time, CPU time and peak
# memory of each conversion. Target: within 5 s and 1 GB each.
# Usage: bench/rtf/run-zeilenenden.sh [BUILD_DIR]   (default: build)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
konverter=$build/app/convert/pagolin-convert
if [ ! -x "$konverter" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPAGOLIN_TESTS=OFF >/dev/null
    cmake --build "$build" --target pagolin-convert >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/laufzeit"
export XDG_RUNTIME_DIR=$work/laufzeit
python3 - "$work" <<'PY'
import sys
mb = 10 * 1024 * 1024
open(sys.argv[1] + '/lf.txt', 'wb').write(b'\n' * mb)
open(sys.argv[1] + '/cr.txt', 'wb').write(b'\r' * mb)
open(sys.argv[1] + '/gemischt.txt', 'wb').write(b'\r\n\n\r' * (mb // 4))
PY
echo "Maschine: $(nproc) Kerne, Last $(cut -d' ' -f1-3 /proc/loadavg)"
for f in lf cr gemischt; do
    /usr/bin/time -f "$f: %e s, CPU %U s + %S s, Spitze %M KB" "$konverter" "$work/$f.txt" "$work/$f.rtf"
done
