#!/usr/bin/env bash
# The real program in a real X server: after the not-found box of the find
# dialog, typing goes on in the dialog and the text is untouched; a match the
# dialog covers is not selected under it; the status bar and its panels stand
# where they belong.
. "$(dirname "$0")/e2e-lib.sh"
e2e_start
work="$E2E_TMP/work"
mkdir -p "$work"
printf 'Treffer ganz oben\nzwei\ndrei\n' > "$work/text.txt"
e2e_run_program "$work/text.txt"

# The status bar: 19 pixels high; the panels' right edges 50, 100 and 170
# pixels from its left edge, the last reaching to the size grip.
ausmasse=$(/usr/bin/python3 "$(dirname "$0")/ausmasse.py" pagolin) || e2e_fail "no status bar on the accessibility bus"
read -r _ lx _ lw lh <<<"$(sed -n 1p <<<"$ausmasse")"
[ "$lh" = 19 ] || e2e_fail "status bar is $lh pixels high: $ausmasse"
kanten=$(awk -F'\t' -v lx="$lx" 'NR > 1 { printf "%d,%d ", $2 - lx, $2 - lx + $4 }' <<<"$ausmasse")
case "$kanten" in
    "0,50 50,100 100,170 170,"*) ;;
    *) e2e_fail "panel edges $kanten: $ausmasse" ;;
esac

# Find "vier", which is nowhere: the box; Return closes it.
e2e_menu Bearbeiten Suchen
dialog=$(e2e_wait_window "Ersetzen") || e2e_fail "find dialog did not open"
xdotool windowactivate --sync "$dialog" 2>/dev/null
xdotool type --delay 30 "vier"
e2e_wait_accessible $'^text\t[^\t]*\tvier$' || e2e_fail "the search text was not typed"
xdotool key Return
e2e_wait_window "Bestätigen" >/dev/null || e2e_fail "no not-found box"
e2e_screenshot "suchen-nicht-gefunden-box"
xdotool key Return
e2e_wait_gone "Bestätigen" || e2e_fail "the box stayed open"
# Select all and type a new word: it lands in the dialog's field.
e2e_wait_focus "$dialog" || e2e_fail "the find dialog is not active after the box"
xdotool key ctrl+a
xdotool type --delay 30 "oben"
e2e_wait_accessible $'^text\t[^\t]*\toben$' || e2e_fail "typing after the box did not reach the find field"
e2e_read_accessible | grep -qF 'Treffer ganz oben\nzwei\ndrei' || e2e_fail "the page's text changed: $(e2e_read_accessible)"

# Move the dialog over the first line, then find "oben" there: the dialog
# moves away from the match.
eval "$(xdotool getwindowgeometry --shell "$E2E_WINDOW")"
fx=$X fy=$Y
xdotool windowmove --sync "$dialog" "$((fx + 10))" "$((fy + 60))"
xdotool key Return
e2e_wait_focus "$E2E_WINDOW" || e2e_fail "the main window is not active after the match"
sleep 0.3
e2e_screenshot "suchen-treffer-frei"
eval "$(xdotool getwindowgeometry --shell "$dialog")"
# The first line of the text lies within 130 pixels below the window's top;
# the dialog's top must now lie below it.
[ "$Y" -gt "$((fy + 130))" ] || e2e_fail "the dialog still covers the match: dialog at y $Y, window at y $fy"
echo "PASS: after the not-found box typing goes on in the find dialog; the dialog moves off its match; the status bar's panels stand at 50/100/170 in 19 pixels"
