#!/usr/bin/env bash
# Commands through the real program and Qt's own dialogs, with keys sent
# through the X server: Save As under each filter, with and without an
# extension; Open, then typing goes into the opened page; word wrap switched
# on through the menu; F10 activates the menu bar and a
# following Return types nothing.
. "$(dirname "$0")/e2e-lib.sh"
e2e_start
work="$E2E_TMP/work"
mkdir -p "$work"

# Save As, chosen in the menu by its name: the filter chosen with the
# keyboard (Tab from the name field to the filter box, Up or Down, back with
# Shift+Tab), then the name typed in full, Return confirms.
speichern_als() {
    local name=$1 filter=$2 dialog
    e2e_menu Datei "Speichern als"
    dialog=$(e2e_wait_window "Speichern unter") || e2e_fail "no save dialog for $name"
    e2e_wait_focus "$dialog" || e2e_fail "the save dialog for $name did not get the focus"
    xdotool key Tab
    if [ "$filter" = 2 ]; then xdotool key Down; else xdotool key Up; fi
    xdotool key shift+Tab
    xdotool type --delay 20 "$work/$name"
    e2e_wait_accessible $'^text\t[^\t]*\t'"$work/$name"'$' || e2e_fail "the name $name was not typed into the dialog"
    e2e_screenshot "befehle-speichern-$name-$filter"
    xdotool key Return
    e2e_wait_gone "Speichern unter" || e2e_fail "the save dialog for $name did not close"
    e2e_wait_focus "$E2E_WINDOW" || e2e_fail "the main window did not get the focus back after saving $name"
}

e2e_run_program
xdotool type --delay 30 "hallo"
speichern_als notiz 2
e2e_wait_until test -s "$work/notiz.rtf" || e2e_fail "notiz under the RTF filter did not give notiz.rtf"
head -c 5 "$work/notiz.rtf" | grep -q '{\\rtf' || e2e_fail "notiz.rtf is not RTF: $(head -c 40 "$work/notiz.rtf")"
[ -e "$work/notiz" ] || [ -e "$work/notiz.txt" ] && e2e_fail "a wrong file was written"
# Keys typed right after the dialog land in the page.
xdotool type --delay 30 "x"
speichern_als brief 1
e2e_wait_until test -s "$work/brief.txt" || e2e_fail "brief under the text filter did not give brief.txt"
grep -q 'hallo' "$work/brief.txt" || e2e_fail "brief.txt lacks the text"
grep -q 'x' "$work/brief.txt" || e2e_fail "the key typed after Save As was lost: $(cat "$work/brief.txt")"
speichern_als mit.rtf 1
e2e_wait_until test -s "$work/mit.rtf" || e2e_fail "mit.rtf under the text filter was not written"
head -c 5 "$work/mit.rtf" | grep -q '{\\rtf' || e2e_fail "mit.rtf is not RTF"
speichern_als mit.txt 2
e2e_wait_until test -s "$work/mit.txt" || e2e_fail "mit.txt under the RTF filter was not written"
head -c 5 "$work/mit.txt" | grep -q '{\\rtf' && e2e_fail "mit.txt was written as RTF"
ls "$work" | sort | tr '\n' ' ' | grep -qx 'brief.txt mit.rtf mit.txt notiz.rtf ' || e2e_fail "files: $(ls "$work")"

# Open with Ctrl+F, the name typed, Return: the keys go into the new page.
printf 'Welt\n' > "$work/offen.txt"
xdotool key ctrl+f
dialog=$(e2e_wait_window "Öffnen") || e2e_fail "no open dialog"
e2e_wait_focus "$dialog" || e2e_fail "the open dialog did not get the focus"
xdotool type --delay 20 "$work/offen.txt"
xdotool key Return
e2e_wait_gone "Öffnen" || e2e_fail "the open dialog did not close"
e2e_wait_accessible $'^karte\toffen.txt' || e2e_fail "no page for offen.txt: $(e2e_read_accessible)"
e2e_wait_focus "$E2E_WINDOW" || e2e_fail "the main window did not get the focus back after Open"
xdotool type --delay 30 "neu "
xdotool key ctrl+s
e2e_wait_until grep -q '^neu Welt' "$work/offen.txt" || e2e_fail "typed after Open: $(cat "$work/offen.txt")"
e2e_screenshot befehle-nach-oeffnen

# Word wrap chosen in the menu "Bearbeiten" by its name.
xdotool key ctrl+End
for i in $(seq 12); do xdotool type --delay 5 "lang und breit "; done
e2e_menu Bearbeiten Zeilenumbruch
# The status line counts the lines again when a key is released; End leaves
# the caret where it is.
xdotool key End
e2e_wait_accessible $'^label\tZeilen gesamt: ([3-9]|[1-9][0-9]+)\t' \
    || e2e_fail "the page does not wrap: $(e2e_read_accessible | grep 'Zeilen gesamt')"
e2e_screenshot befehle-zeilenumbruch

# F10, then Return: the menu opens and no line break is typed.
seitentext() { e2e_read_accessible | grep $'^text\toffen.txt\t'; }
vorher=$(seitentext)
[ -n "$vorher" ] || e2e_fail "the page offen.txt is not read: $(e2e_read_accessible)"
xdotool key F10
e2e_wait_state ! textfokus || e2e_fail "F10 did not take the keyboard to the menu bar"
xdotool key Return
e2e_wait_state menue-offen Datei || e2e_fail "Return after F10 did not open the menu"
e2e_screenshot befehle-f10
xdotool key Escape
e2e_wait_state ! menue-offen Datei || e2e_fail "Escape did not close the menu"
xdotool key Escape
e2e_wait_state textfokus || e2e_fail "the second Escape did not give the keyboard back to the page"
# The keys went in order, so the page now shows all they did.
nachher=$(seitentext)
[ "$vorher" = "$nachher" ] || e2e_fail "F10 and Return changed the text: $nachher"
xdotool type --delay 30 "z"
xdotool key ctrl+s
e2e_wait_until grep -q 'z' "$work/offen.txt" || e2e_fail "keys after F10 and Escape do not reach the page"

e2e_close_program
echo "PASS: Save As with each filter, Open then type, word wrap through the menu, F10"
