#!/usr/bin/env bash
# A screen reader on an RTF page with a table, through AT-SPI: the text it
# reads, and the text of the changes it hears (a pasted table, a new
# paragraph), hold line breaks where the document keeps its table marks and
# paragraph separators; and it can edit the page (insert through the
# editable-text interface).
. "$(dirname "$0")/e2e-lib.sh"
e2e_start
hilfe="$(dirname "$0")/zugang-rtf.py"
printf '%s' '{\rtf1\ansi Vorher\par\trowd\cellx2000\cellx4000\intbl A1\cell B1\cell\row\pard Nachher\par}' > "$E2E_TMP/tabelle.rtf"
e2e_run_program "$E2E_TMP/tabelle.rtf"
sleep 1

# Marks would show escaped as \ufdd0, \ufdd1 or \u2029.
marken='\\ufdd[01]|\\u2029|\\u2028'

/usr/bin/python3 "$hilfe" hoere "$E2E_TMP/gehoert.txt" 5 &
e2e_wait_until test -e "$E2E_TMP/gehoert.txt.bereit" || e2e_fail "the listener did not start"
sleep 0.5
# Select all, copy, paste at the end, a new paragraph, a word.
xdotool key ctrl+a; sleep 0.2
xdotool key ctrl+c; sleep 0.2
xdotool key ctrl+End; sleep 0.2
xdotool key ctrl+v; sleep 0.3
xdotool key Return; sleep 0.2
xdotool type Ende
wait $!
cat "$E2E_TMP/gehoert.txt"
grep -q 'insert.*A1.*B1.*Nachher' "$E2E_TMP/gehoert.txt" || e2e_fail "the pasted table was not heard"
grep -qE "$marken" "$E2E_TMP/gehoert.txt" && e2e_fail "a change was heard with the document's marks"

/usr/bin/python3 "$hilfe" bearbeite tabelle.rtf > "$E2E_TMP/bearbeitet.txt" 2>&1
cat "$E2E_TMP/bearbeitet.txt"
grep -q '^vorher	Vorher\\nA1\\nB1\\n' "$E2E_TMP/bearbeitet.txt" || e2e_fail "the page's text was not read as plain text"
grep -qE "$marken" "$E2E_TMP/bearbeitet.txt" && e2e_fail "the page's text was read with the document's marks"
grep -q '^nachher	Neu Vorher' "$E2E_TMP/bearbeitet.txt" || e2e_fail "inserting through accessibility did not change the page"
e2e_screenshot zugang-rtf
echo "OK"
