#!/usr/bin/env bash
# Unsaved work survives the program's end, through the real program:
# 1. kill -9 with a modified Windows-1252 CR LF page and a modified untitled
#    page: the files stay untouched, the next start asks once, "Ja" brings
#    both pages back, and Ctrl+S writes exactly the bytes a normal save gives;
# 2. a second copy started beside a running one never takes its journal;
# 3. SIGTERM writes the newest change into the journal before the end;
# 4. "Nein" keeps the journal, and the next start asks again; after "Ja" and
#    "Nein" to saving it on Quit, the page is gone.
. "$(dirname "$0")/e2e-lib.sh"
e2e_start_with_journal

seiten_im_journal() { find "$journal" -name '*.seite' 2>/dev/null | wc -l; }
seiten_im_journal_sind() { [ "$(seiten_im_journal)" -eq "$1" ]; }
# Whether some page journal holds the text (a plain page's as UTF-16, a
# rich page's in its RTF).
journal_haelt() {
    /usr/bin/python3 - "$journal" "$1" <<'PY'
import pathlib, sys
muster = (sys.argv[2].encode('utf-16-le'), sys.argv[2].encode())
sys.exit(0 if any(m in p.read_bytes() for p in pathlib.Path(sys.argv[1]).rglob('*.seite') for m in muster) else 1)
PY
}
frage_fenster() { e2e_wait_window "Tarvek Pagolin 1"; }
# Whether a recovery question is on screen now (for checks that none comes).
frage_jetzt() { xdotool search --onlyvisible --name '^Tarvek Pagolin 1$' >/dev/null 2>&1; }

# 1. kill -9 with two modified pages.
printf 'Gr\xfc\xdfe aus K\xf6ln\r\nzweite Zeile\r\n' > "$work/ansi.txt"
cp "$work/ansi.txt" "$E2E_TMP/original.txt"
e2e_run_program "$work/ansi.txt"
pid=$(xdotool getwindowpid "$E2E_WINDOW")
xdotool key ctrl+End
xdotool type --delay 30 "neu"
xdotool key Return
xdotool key ctrl+n
sleep 0.3
xdotool type --delay 30 "ohne Datei"
e2e_wait_until seiten_im_journal_sind 2 || e2e_fail "pages not journaled within 10 s"
e2e_wait_until journal_haelt "ohne Datei" || e2e_fail "untitled page's text not in the journal"
kill -9 "$pid"
e2e_wait_exit >/dev/null || e2e_fail "program did not die"
cmp -s "$work/ansi.txt" "$E2E_TMP/original.txt" || e2e_fail "the file was written before any save"

e2e_run_program
frage=$(frage_fenster) || e2e_fail "no recovery question after kill -9"
e2e_screenshot journal-frage
xdotool windowactivate --sync "$frage" 2>/dev/null
xdotool key Return
sleep 0.5
cmp -s "$work/ansi.txt" "$E2E_TMP/original.txt" || e2e_fail "restoring wrote the file"
baum=$(e2e_read_accessible)
grep -q "ohne Datei" <<<"$baum" || e2e_fail "untitled page not restored: $baum"
grep -q "ansi.txt" <<<"$baum" || e2e_fail "file page not restored: $baum"
grep -q "Geändert" <<<"$baum" || e2e_fail "restored page not marked modified: $baum"
e2e_screenshot journal-wiederhergestellt
# The pages took the place of the empty start page: the tabs read
# "ansi.txt", "Unbenannt". A click on the first.
xdotool mousemove --window "$E2E_WINDOW" 30 77 click 1
sleep 0.3
xdotool key ctrl+s
printf 'Gr\xfc\xdfe aus K\xf6ln\r\nzweite Zeile\r\nneu\r\n' > "$E2E_TMP/erwartet.txt"
e2e_wait_until cmp -s "$E2E_TMP/erwartet.txt" "$work/ansi.txt" \
    || e2e_fail "restored page saved other bytes: $(od -An -tx1 "$work/ansi.txt")"
first_pid=$(xdotool getwindowpid "$E2E_WINDOW")
e2e_wait_until seiten_im_journal_sind 1 || e2e_fail "the saved page kept its journal"

# 2. A second copy beside the running one: no question, nothing taken.
"$PAGOLIN_BIN" >"$E2E_TMP/zweite.log" 2>&1 &
zweite=$!
E2E_PIDS+=($zweite)
sleep 3
frage_jetzt && e2e_fail "the second copy offered the running copy's pages"
[ "$(seiten_im_journal)" -eq 1 ] || e2e_fail "the running copy's journal was touched"
kill -TERM "$zweite"
wait "$zweite" 2>/dev/null
[ "$(seiten_im_journal)" -eq 1 ] || e2e_fail "the running copy's journal went with the second copy"

# 3. SIGTERM right after a change: the change is in the journal.
xdotool windowactivate --sync "$E2E_WINDOW" 2>/dev/null
xdotool mousemove --window "$E2E_WINDOW" 100 77 click 1
sleep 0.3
xdotool mousemove --window "$E2E_WINDOW" 300 200 click 1
xdotool key ctrl+End
xdotool type --delay 20 "XYZ"
kill -TERM "$first_pid"
rc=$(e2e_wait_exit) || e2e_fail "program did not end on SIGTERM"
[ "$rc" = 143 ] || e2e_fail "exit code $rc after SIGTERM"
journal_haelt "ohne DateiXYZ" || e2e_fail "SIGTERM did not write the last change"

# 4. "Nein" keeps it, every next start asks again.
for runde in 1 2; do
    e2e_run_program
    frage=$(frage_fenster) || e2e_fail "no recovery question at start $runde after SIGTERM"
    xdotool windowactivate --sync "$frage" 2>/dev/null
    xdotool key Escape
    sleep 0.5
    [ "$(seiten_im_journal)" -eq 1 ] || e2e_fail "declined pages were not kept"
    wmctrl -c "$E2E_CAPTION"
    e2e_wait_exit >/dev/null || e2e_fail "program did not end"
done
e2e_run_program
frage=$(frage_fenster) || e2e_fail "declined pages were not offered again"
xdotool windowactivate --sync "$frage" 2>/dev/null
xdotool key Return
sleep 0.5
baum=$(e2e_read_accessible)
grep -q "ohne DateiXYZ" <<<"$baum" || e2e_fail "declined page not restored at last: $baum"
e2e_screenshot journal-nach-nein-wiederhergestellt
# Quit, and "Nein" to saving it: only now is the page given up.
wmctrl -c "$E2E_CAPTION"
frage=$(e2e_wait_window "Bestätigen") || e2e_fail "no question about the unsaved page on Quit"
xdotool windowactivate --sync "$frage" 2>/dev/null
xdotool key n
e2e_wait_exit >/dev/null || e2e_fail "program did not end"
[ "$(seiten_im_journal)" -eq 0 ] || e2e_fail "the page given up kept its journal"
echo "PASS: kill -9 recovery byte-exact, second copy keeps off, SIGTERM flushes, Nein keeps asking"
