#!/usr/bin/env bash
# Editing through the real program: typing, Ctrl+A, Ctrl+C, Ctrl+V, the
# find/replace dialog opened from the menu, Replace All, Ctrl+S, and the file
# on disk.
. "$(dirname "$0")/e2e-lib.sh"
e2e_start
work="$E2E_TMP/work"
mkdir -p "$work"
: > "$work/notiz.txt"
e2e_run_program "$work/notiz.txt"

xdotool type --delay 30 "eins zwei eins"
xdotool key ctrl+a ctrl+c ctrl+v ctrl+End Return ctrl+v
sleep 0.3
# "Bearbeiten" menu opens on its first item; down to "Ersetzen" (separators are skipped).
xdotool key alt+b
sleep 0.3
xdotool key Down Down Down Down Down Down Down Return
dialog=$(e2e_wait_window "Ersetzen") || e2e_fail "find/replace dialog did not open from the menu"
xdotool windowactivate --sync "$dialog" 2>/dev/null
xdotool type --delay 30 "eins"
xdotool key Tab
xdotool type --delay 30 "drei"
sleep 0.3
e2e_screenshot bearbeiten-ersetzen-dialog
/usr/bin/python3 "$(dirname "$0")/drueck-knopf.py" pagolin "Alle ersetzen" || e2e_fail "no button 'Alle ersetzen'"
sleep 0.3
xdotool key Escape
xdotool windowactivate --sync "$E2E_WINDOW" 2>/dev/null
xdotool key ctrl+s
e2e_wait_until test -s "$work/notiz.txt"
inhalt=$(cat "$work/notiz.txt")
[ "$inhalt" = "drei zwei drei
drei zwei drei" ] || e2e_fail "file holds: $(od -c "$work/notiz.txt" | head)"
echo "PASS: typing, clipboard keys, replace all from the menu's dialog, save"
