#!/usr/bin/env bash
# The real program in a real X server: it starts, its window carries the exact
# caption, typed text reaches the editor and the status line, and it ends
# cleanly when the window manager closes it.
. "$(dirname "$0")/e2e-lib.sh"
e2e_start
e2e_run_program

xdotool type --delay 30 "hallo welt"
xdotool key Return
xdotool type --delay 30 "zweite zeile"
# The program may still be working through the keys: read until they are in.
for i in $(seq 50); do
    baum=$(e2e_read_accessible)
    grep -q 'zweite zeile' <<<"$baum" && break
    sleep 0.2
done
e2e_screenshot start-und-tippen
echo "$baum" > "$E2E_ARTIFACTS/start-und-tippen.atspi.txt"

grep -q $'^fenster\tTarvek Pagolin 1   \[V 1.1\]' <<<"$baum" || e2e_fail "no accessible window with the caption: $baum"
grep -q $'^karte\tUnbenannt' <<<"$baum" || e2e_fail "no tab 'Unbenannt': $baum"
grep -q $'^text\tUnbenannt\thallo welt\\\\nzweite zeile$' <<<"$baum" || e2e_fail "typed text not in the editor: $baum"
grep -q $'^label\tX: 12\t' <<<"$baum" || e2e_fail "column panel wrong: $baum"
grep -q $'^label\tY: 2\t' <<<"$baum" || e2e_fail "line panel wrong: $baum"
grep -q $'^label\tGeändert\t' <<<"$baum" || e2e_fail "changed mark missing: $baum"
grep -q $'^label\tZeilen gesamt: 2\t' <<<"$baum" || e2e_fail "line count wrong: $baum"

# The page is modified: closing asks whether to save it; Escape is "Nein".
e2e_close_program --frage
echo "PASS: start, typing, status line, clean end"
