#!/usr/bin/env bash
# Find Next through the real find dialog, then type: the match is selected and
# the editor has the keyboard focus, so the typed text replaces the match.
# Once on a plain page and once on an RTF page, each saved and read back.
. "$(dirname "$0")/e2e-lib.sh"
e2e_start
work="$E2E_TMP/work"
mkdir -p "$work"

# Opens the find dialog by the item "Suchen" of the "Bearbeiten" menu,
# searches for "zwei" with Return (the dialog's default button
# "Weitersuchen"), types "X", saves.
suche_und_tippe() {
    local art=$1
    e2e_menu Bearbeiten Suchen
    local dialog
    dialog=$(e2e_wait_window "Ersetzen") || e2e_fail "$art: find dialog did not open from the menu"
    xdotool windowactivate --sync "$dialog" 2>/dev/null
    xdotool type --delay 30 "zwei"
    e2e_wait_accessible $'^text\t[^\t]*\tzwei$' || e2e_fail "$art: the search text was not typed"
    xdotool key Return
    e2e_wait_focus "$E2E_WINDOW" || e2e_fail "$art: the main window is not active after Weitersuchen"
    e2e_screenshot "suchen-tippen-$art"
    xdotool type --delay 30 "X"
    xdotool key ctrl+s
}

printf 'eins zwei drei\n' > "$work/text.txt"
e2e_run_program "$work/text.txt"
suche_und_tippe text
e2e_wait_until grep -qx "eins X drei" "$work/text.txt" || e2e_fail "plain page: file holds: $(od -c "$work/text.txt" | head)"
# The page is saved: end this program (by its window's process) before the next.
kill "$(xdotool getwindowpid "$E2E_WINDOW")" 2>/dev/null
e2e_wait_exit >/dev/null || e2e_fail "the program did not end"

printf '{\\rtf1\\ansi eins {\\b zwei} drei\\par}' > "$work/brief.rtf"
e2e_run_program "$work/brief.rtf"
suche_und_tippe rtf
e2e_wait_until grep -q "eins .*X.* drei" "$work/brief.rtf" || e2e_fail "RTF page: file holds: $(head -c 400 "$work/brief.rtf")"
grep -q "zwei" "$work/brief.rtf" && e2e_fail "RTF page: the match was not replaced"
echo "PASS: Find Next through the real dialog, then typing replaces the match, on a plain and an RTF page"
