#!/usr/bin/env bash
# Editing through the real program: typing, Ctrl+A, Ctrl+C, Ctrl+V, the
# find/replace dialog chosen in the menu "Bearbeiten" by its name, Replace
# All, Ctrl+S, and the file on disk.
. "$(dirname "$0")/e2e-lib.sh"
e2e_start
work="$E2E_TMP/work"
mkdir -p "$work"
: > "$work/notiz.txt"
e2e_run_program "$work/notiz.txt"

xdotool type --delay 30 "eins zwei eins"
xdotool key ctrl+a ctrl+c ctrl+v ctrl+End Return ctrl+v
e2e_wait_accessible $'^text\tnotiz.txt\teins zwei eins\\\\neins zwei eins$' \
    || e2e_fail "the clipboard keys did not give two lines: $(e2e_read_accessible)"
e2e_menu Bearbeiten Ersetzen
dialog=$(e2e_wait_window "Ersetzen") || e2e_fail "find/replace dialog did not open from the menu"
xdotool windowactivate --sync "$dialog" 2>/dev/null
xdotool type --delay 30 "eins"
xdotool key Tab
xdotool type --delay 30 "drei"
e2e_wait_accessible $'^text\t[^\t]*\tdrei$' || e2e_fail "the replacement was not typed: $(e2e_read_accessible)"
e2e_screenshot bearbeiten-ersetzen-dialog
e2e_button "Alle ersetzen"
e2e_wait_accessible $'^text\tnotiz.txt\tdrei zwei drei\\\\ndrei zwei drei$' \
    || e2e_fail "Replace All did not replace: $(e2e_read_accessible)"
xdotool key Escape
xdotool windowactivate --sync "$E2E_WINDOW" 2>/dev/null
xdotool key ctrl+s
e2e_wait_until grep -q drei "$work/notiz.txt"
inhalt=$(cat "$work/notiz.txt")
[ "$inhalt" = "drei zwei drei
drei zwei drei" ] || e2e_fail "file holds: $(od -c "$work/notiz.txt" | head)"
echo "PASS: typing, clipboard keys, replace all from the menu's dialog, save"
