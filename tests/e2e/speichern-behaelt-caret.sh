#!/usr/bin/env bash
# A save that changes the page's kind, through the real program: a new page
# (formatted) is typed into and saved with Ctrl+S under a text name; the
# caret stays behind the typed text and Ctrl+Z undoes the typing before and
# after the save. Each state is saved with Ctrl+S and read from the file.
. "$(dirname "$0")/e2e-lib.sh"
e2e_start
work="$E2E_TMP/work"
mkdir -p "$work"

e2e_run_program
xdotool type --delay 30 "Hallo"
xdotool key ctrl+s
e2e_wait_window "Speichern unter" >/dev/null || e2e_fail "no save dialog"
sleep 0.4
xdotool type --delay 20 "$work/c1"
xdotool key Return
e2e_wait_until test -s "$work/c1.txt" || e2e_fail "c1.txt was not written"
e2e_wait_until bash -c "[ \"\$(xdotool getactivewindow)\" = $E2E_WINDOW ]"
sleep 0.3

inhalt() { [ "$(cat "$work/c1.txt")" = "$1" ]; }
xdotool type --delay 30 "X"
xdotool key ctrl+s
e2e_wait_until inhalt "HalloX" || e2e_fail "typed after the save: $(cat "$work/c1.txt")"
e2e_screenshot speichern-behaelt-caret
xdotool key ctrl+z
xdotool key ctrl+s
e2e_wait_until inhalt "Hallo" || e2e_fail "Ctrl+Z after the save: $(cat "$work/c1.txt")"
xdotool key ctrl+z
xdotool key ctrl+s
e2e_wait_until inhalt "" || e2e_fail "Ctrl+Z of the typing before the save: $(cat "$work/c1.txt")"

e2e_close_program
echo "PASS: a save under a text name keeps the caret and the undo history"
