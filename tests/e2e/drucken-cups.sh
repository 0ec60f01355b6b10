#!/usr/bin/env bash
# Printing through the real program, Qt's own print dialog and a real print
# spooler (a private cupsd with a cups-pdf queue as the default printer).
# The printer setup dialog is opened through the menu and landscape chosen;
# then Ctrl+D opens the print dialog. Its page range and selection are not
# offered: read back through accessibility, they are disabled, and trying
# "pages 2 to 2" there changes nothing. Every page of the text comes out, in
# landscape. Exit 77 (skipped) where no private cupsd can run; on a CI
# machine (CI=true), where the test packages are installed, that fails.
. "$(dirname "$0")/e2e-lib.sh"
hier=$(dirname "$0")
cupsd_skript=$hier/../cups/private-cupsd.sh
spool="$E2E_TMP/cups"
queue="PagolinE2E$$"
sock=$("$cupsd_skript" start "$spool" "$queue" $$)
status=$?
if [ $status = 77 ]; then
    [ "${CI:-}" = true ] && e2e_fail "no private cupsd can run here (under CI a failure)"
    exit 77
fi
[ $status = 0 ] || e2e_fail "private cupsd did not start"
trap '"$cupsd_skript" stop "$spool" "$queue"; e2e_cleanup' EXIT
export CUPS_SERVER=$sock
e2e_start
work="$E2E_TMP/work"
mkdir -p "$work"

# A text of several pages: 300 numbered lines.
for i in $(seq 300); do echo "Zeile $i von 300"; done > "$work/lang.txt"
e2e_run_program "$work/lang.txt"

# Printer setup through the menu "Datei", its item chosen by name.
e2e_menu Datei Druckereinrichtung...
einrichtung=$(e2e_wait_window "Druckereinrichtung") || e2e_fail "no printer setup dialog"
e2e_wait_focus "$einrichtung" || e2e_fail "the printer setup dialog did not get the focus"
e2e_screenshot drucken-einrichtung
e2e_read_accessible > "$E2E_TMP/einrichtung.txt"
grep -q "$queue" "$E2E_TMP/einrichtung.txt" || grep -q "$queue" <(xdotool getwindowname "$einrichtung") \
    || echo "note: the queue's name is not read back from the setup dialog"
# Landscape (Alt+Q), confirmed with Return.
xdotool key alt+q
sleep 0.3
e2e_screenshot drucken-einrichtung-quer
xdotool key Return
e2e_wait_until bash -c '! xdotool search --onlyvisible --name "^Druckereinrichtung$" | grep -q .' \
    || e2e_fail "the printer setup dialog did not close"
sleep 0.3

# The print dialog, by its shortcut.
xdotool key ctrl+d
e2e_wait_window "Drucken" >/dev/null || e2e_fail "no print dialog"
sleep 1
# The dialog's settings shown ("Einstellungen >>"), where Qt offers the
# print range.
/usr/bin/python3 "$hier/drueck-knopf.py" pagolin "Einstellungen >>" || e2e_fail "no settings button in the print dialog"
sleep 0.8
# The print range as accessibility shows it: "Alles drucken" (Qt's German
# text) and its group.
alle="Alles drucken"
/usr/bin/python3 "$hier/druckbereich.py" pagolin Drucken "$alle" > "$E2E_TMP/bereich.txt" \
    || e2e_fail "print dialog or its print range not found through accessibility"
cat "$E2E_TMP/bereich.txt"
e2e_screenshot drucken-dialog
# Only "all" may be reachable: every other choice is hidden or disabled.
andere=$(awk -F'\t' -v alle="$alle" '$2 != alle && $3 == "sensitive" && $4 == "showing"' "$E2E_TMP/bereich.txt")
[ -z "$andere" ] || e2e_fail "the print dialog offers a partial print range: $andere"
# A user trying "pages 2 to 2" all the same gets nowhere.
/usr/bin/python3 "$hier/druckbereich.py" pagolin Drucken "$alle" versuche > "$E2E_TMP/versucht.txt"
cat "$E2E_TMP/versucht.txt"
awk -F'\t' -v alle="$alle" '$1 == "radio" && $2 == alle && $5 == "checked"' "$E2E_TMP/versucht.txt" | grep -q . \
    || e2e_fail "the print range is no longer all pages: $(cat "$E2E_TMP/versucht.txt")"
sleep 0.3
/usr/bin/python3 "$hier/drueck-knopf.py" pagolin Drucken || xdotool key Return
e2e_wait_until bash -c "ls '$spool/pdf'/*.pdf" || { tail -5 "$spool/log/error_log"; e2e_fail "no PDF came out of the queue"; }
pdf=$(ls "$spool/pdf"/*.pdf | head -1)
# cups-pdf writes the file while the job runs: wait until the job is done.
e2e_wait_until bash -c "[ -z \"\$(lpstat -o '$queue' 2>/dev/null)\" ]"
sleep 0.5
cp "$pdf" "$E2E_ARTIFACTS/drucken-cups.pdf"
seiten=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
echo "printed: $seiten pages"
[ "${seiten:-0}" -ge 3 ] || e2e_fail "only ${seiten:-no} pages of 300 lines came out"
# Every line came out, in landscape: the spooler turns landscape pages onto
# the portrait paper, so the lines run upwards; the bands of pixel columns
# with text on all pages add up to the 300 lines.
pdftoppm -gray -r 72 "$pdf" "$E2E_TMP/seite" 2>/dev/null
/usr/bin/python3 "$hier/textzeilen.py" --quer "$E2E_TMP"/seite*.pgm > "$E2E_TMP/zeilen.txt"
cat "$E2E_TMP/zeilen.txt"
zeilen=$(awk -F'\t' '$1 == "sum" {print $2}' "$E2E_TMP/zeilen.txt")
[ "${zeilen:-0}" = 300 ] || e2e_fail "${zeilen:-no} of 300 lines were printed in landscape on $seiten pages"

e2e_close_program
echo "PASS: printer setup through the menu, print dialog without page range, all 300 lines on $seiten pages"
