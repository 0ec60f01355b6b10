#!/usr/bin/env bash
# Unsaved work on a big rich page survives kill -9, through the real program:
# its journal (RTF written in slices between the window's events) holds each
# newest change within seconds; after kill -9 the RTF file is untouched, the
# next start brings the page back with its text and formatting, marked
# "Geändert", and Ctrl+S writes it with both.
. "$(dirname "$0")/e2e-lib.sh"
e2e_start_with_journal

# About 600 KB of RTF: paragraphs with bold and italic runs, a table every
# 50 paragraphs.
/usr/bin/python3 - "$work/gross.rtf" <<'PY'
import sys
teile = [r"{\rtf1\ansi\ansicpg1252{\fonttbl{\f0 Arial;}}\f0\fs22 "]
for i in range(6000):
    teile.append(r"\pard Absatz %d mit {\b fettem} und {\i kursivem} Text, Gr\'fc\'dfe aus der Stra\'dfe.\par " % i)
    if i % 50 == 0:
        teile.append(r"\trowd\cellx3000\cellx6000\intbl Zelle %d\cell zwei\cell\row\pard " % i)
teile.append("}")
open(sys.argv[1], "w").write("".join(teile))
PY
cp "$work/gross.rtf" "$E2E_TMP/original.rtf"

journal_haelt() { grep -rqsF --include='*.seite' "$1" "$journal"; }

e2e_run_program "$work/gross.rtf"
pid=$(xdotool getwindowpid "$E2E_WINDOW")
xdotool type --delay 40 "Vorwort"
e2e_wait_until journal_haelt "Vorwort" || e2e_fail "rich page not journaled within 10 s"
xdotool type --delay 40 " Nachtrag "
e2e_wait_until journal_haelt "Vorwort Nachtrag " || e2e_fail "the newer change not journaled within 10 s"
kill -9 "$pid"
e2e_wait_exit >/dev/null || e2e_fail "program did not die"
cmp -s "$work/gross.rtf" "$E2E_TMP/original.rtf" || e2e_fail "the file was written before any save"

e2e_run_program
frage=$(e2e_wait_window "Tarvek Pagolin 1") || e2e_fail "no recovery question after kill -9"
xdotool windowactivate --sync "$frage" 2>/dev/null
xdotool key Return
sleep 1
cmp -s "$work/gross.rtf" "$E2E_TMP/original.rtf" || e2e_fail "restoring wrote the file"
baum=$(e2e_read_accessible)
grep -q "Vorwort Nachtrag Absatz 0 mit fettem und kursivem Text, Grüße aus der Straße." <<<"$baum" \
    || e2e_fail "rich page not restored: $(head -c 600 <<<"$baum")"
grep -q "Absatz 5999 mit fettem" <<<"$baum" || e2e_fail "the page's end not restored"
grep -q "gross.rtf" <<<"$baum" || e2e_fail "restored page not bound to its file"
grep -q "Geändert" <<<"$baum" || e2e_fail "restored page not marked modified"
e2e_screenshot journal-reich-wiederhergestellt
xdotool key ctrl+s
e2e_wait_until grep -qF "Vorwort Nachtrag" "$work/gross.rtf" || e2e_fail "restored page not saved"
grep -qF '\b fettem' "$work/gross.rtf" || e2e_fail "the bold runs were not saved"
grep -qF "Absatz 5999" "$work/gross.rtf" || e2e_fail "the page's end was not saved"
wmctrl -c "Tarvek Pagolin 1   [V 1.1]"
e2e_wait_exit >/dev/null || e2e_fail "program did not end"
echo "PASS: a big rich page's unsaved work comes back after kill -9 and saves with its formatting"
