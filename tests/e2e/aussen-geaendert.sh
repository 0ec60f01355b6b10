#!/usr/bin/env bash
# Files changed or removed by another program while they are open, through
# the real program under Xvfb with a window manager:
# 1. while another window is active, both open files change; activating the
#    program's window asks about every page once, the current page first:
#    "Ja" loads the file, "Nein" keeps the page's text;
# 2. a page with unsaved changes whose file changed: Ctrl+S asks first,
#    "Nein" leaves the other program's file alone, "Ja" overwrites it;
# 3. a file deleted while the program is in the background is reported once
#    (the page is not the current one), and saving makes it anew unasked.
. "$(dirname "$0")/e2e-lib.sh"
e2e_start
work="$E2E_TMP/work"
mkdir -p "$work"
printf 'a alt\n' >"$work/a.txt"
printf 'b alt\n' >"$work/b.txt"

# A question's first line as AT-SPI reads it (the second is a label of its own).
zeigt() { e2e_read_accessible | grep -F -- "$1" >/dev/null; }
zeigt_nicht() { ! zeigt "$1"; }
frage_offen() { xdotool search --onlyvisible --name '^Tarvek Pagolin 1$' >/dev/null 2>&1; }
# Waits for the question holding the text and presses one of its buttons.
beantworte() {
    local text=$1 knopf=$2
    e2e_wait_until zeigt "$text" \
        || e2e_fail "not asked: $text; on screen: $(e2e_read_accessible | grep -E '^(label|dialog)')"
    e2e_screenshot "aussen-$3"
    /usr/bin/python3 "$(dirname "$0")/drueck-knopf.py" pagolin "$knopf" || e2e_fail "no button $knopf for: $text"
    e2e_wait_until zeigt_nicht "$text" || e2e_fail "question stayed open: $text"
}
# Another window takes the focus, so the program's window becomes active again later.
xlogo -geometry 200x150+780+560 >/dev/null 2>&1 &
E2E_PIDS+=($!)
anderes=$(e2e_wait_window xlogo) || e2e_fail "no other window"
in_den_hintergrund() { xdotool windowactivate --sync "$anderes" 2>/dev/null; sleep 0.5; }
nach_vorn() { xdotool windowactivate --sync "$E2E_WINDOW" 2>/dev/null; }

e2e_run_program "$work/a.txt"
xdotool key ctrl+f   # "Öffnen"
dialog=$(e2e_wait_window "Öffnen") || e2e_fail "no open dialog"
e2e_wait_focus "$dialog" || e2e_fail "the open dialog did not get the focus"
xdotool type --delay 20 "$work/b.txt"
xdotool key Return
e2e_wait_until zeigt "b alt" || e2e_fail "b.txt not opened"

# 1. Both files change while another program is in front.
in_den_hintergrund
printf 'a neu von aussen\n' >"$work/a.txt"
printf 'b neu von aussen\n' >"$work/b.txt"
nach_vorn
frage_b='Die Datei „b.txt“ wurde von einem anderen Programm geändert.'
frage_a='Die Datei „a.txt“ wurde von einem anderen Programm geändert.'
beantworte "$frage_b" Ja neu-laden-b
beantworte "$frage_a" Nein neu-laden-a
sleep 0.5
baum=$(e2e_read_accessible)
grep -q "b neu von aussen" <<<"$baum" || e2e_fail "b.txt not reloaded: $baum"
grep -q "a alt" <<<"$baum" || e2e_fail "a.txt page lost its text on Nein: $baum"
grep -q "a neu von aussen" <<<"$baum" && e2e_fail "a.txt reloaded although declined"
# The same change is not asked about again.
in_den_hintergrund
nach_vorn
sleep 1.5
frage_offen && e2e_fail "asked again about a change already answered"

# 2. Page b changed here and its file there: saving asks first.
xdotool key ctrl+Home
xdotool type --delay 30 "mein "
sleep 0.3
in_den_hintergrund
printf 'b zum zweiten von aussen\n' >"$work/b.txt"
nach_vorn
sleep 1
frage_offen && e2e_fail "a modified page was offered a reload"
xdotool key ctrl+s
frage_s='Die Datei „b.txt“ wurde seit dem Laden von einem anderen Programm geändert.'
beantworte "$frage_s" Nein speichern-nein
[ "$(cat "$work/b.txt")" = "b zum zweiten von aussen" ] || e2e_fail "declined save wrote: $(cat "$work/b.txt")"
zeigt "Geändert" || e2e_fail "page not modified after the declined save"
xdotool key ctrl+s
beantworte "$frage_s" Ja speichern-ja
e2e_wait_until test "$(cat "$work/b.txt")" = "mein b neu von aussen" \
    || e2e_fail "saving anyway wrote: $(cat "$work/b.txt")"
xdotool key ctrl+s
sleep 1
frage_offen && e2e_fail "asked again after the page's own save"

# 3. a.txt (not the current page) is deleted while the program is behind.
in_den_hintergrund
rm "$work/a.txt"
nach_vorn
geloescht='Die Datei „a.txt“ wurde gelöscht oder umbenannt.'
beantworte "$geloescht" OK geloescht
in_den_hintergrund
nach_vorn
sleep 1.5
frage_offen && e2e_fail "the deletion was reported twice"
# The tab of a.txt, chosen by its name, then Ctrl+S: the file is made anew,
# nothing asked.
e2e_tab a.txt
xdotool key ctrl+s
e2e_wait_until test -f "$work/a.txt" || e2e_fail "saving did not make the deleted file anew"
sleep 0.5
frage_offen && e2e_fail "saving a deleted file asked"
[ "$(cat "$work/a.txt")" = "a alt" ] || e2e_fail "the deleted file was made with: $(cat "$work/a.txt")"
e2e_screenshot aussen-ende
echo "PASS: outside changes asked once per page on activation, save asks and obeys, deletion told once"
