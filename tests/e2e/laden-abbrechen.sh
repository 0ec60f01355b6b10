#!/usr/bin/env bash
# A big file loading in the real program, and the user cancels or closes:
# 1. Ctrl+F, the file, the box "… wird geladen …"; Escape: the load stops
#    (the box stays until it has); the page is empty and "Unbenannt", and
#    Ctrl+L closes it;
# 2. the same, then Alt+F4 on the box and the window's close (wmctrl): the
#    program ends normally (exit code 0), without a crash.
. "$(dirname "$0")/e2e-lib.sh"
e2e_start_with_journal

# An RTF file that takes a few seconds to read.
python3 - "$work/gross.rtf" <<'PY'
import sys
absatz = b"Ein Absatz mit \\b fettem\\b0  und \\i schr\\'e4gem\\i0  Text.\\par\n"
with open(sys.argv[1], "wb") as f:
    f.write(b"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ")
    f.write(absatz * 4096 * 48)
    f.write(b"}")
PY

oeffne_gross() {
    xdotool key ctrl+f
    e2e_wait_window "Öffnen" >/dev/null || e2e_fail "no open dialog"
    sleep 0.4
    xdotool type --delay 20 "$work/gross.rtf"
    xdotool key Return
    box=$(e2e_wait_window "Laden") || e2e_fail "no progress box while loading"
}

# 1. Escape, then Ctrl+L.
e2e_run_program
oeffne_gross
e2e_screenshot laden-box
xdotool windowactivate --sync "$box" 2>/dev/null
xdotool key Escape
for i in $(seq 100); do
    xdotool search --onlyvisible --name '^Laden$' >/dev/null 2>&1 || break
    sleep 0.1
done
kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || e2e_fail "program died after Escape and Ctrl+L"
sleep 0.3
baum=$(e2e_read_accessible)
grep -q "gross.rtf" <<<"$baum" && e2e_fail "the cancelled page is still bound to the file: $baum"
[ "$(grep -c $'^karte\tUnbenannt' <<<"$baum")" -eq 2 ] || e2e_fail "the cancelled page is not an empty Unbenannt: $baum"
e2e_screenshot laden-abgebrochen
xdotool windowactivate --sync "$E2E_WINDOW" 2>/dev/null
xdotool key ctrl+l
sleep 0.5
baum=$(e2e_read_accessible)
e2e_screenshot laden-seite-geschlossen
[ "$(grep -c $'^karte\t' <<<"$baum")" -eq 1 ] || e2e_fail "the cancelled page did not close: $baum"
e2e_close_program

# 2. Alt+F4 on the box, then the window's close box.
e2e_run_program
oeffne_gross
xdotool windowactivate --sync "$box" 2>/dev/null
xdotool key alt+F4
wmctrl -c "$E2E_CAPTION"
rc=$(e2e_wait_exit) || e2e_fail "program did not end after closing during the load"
[ "$rc" = 0 ] || e2e_fail "program ended with exit code $rc during the load"
echo "PASS: Escape cancels the load and the page closes; closing during the load ends the program cleanly"
