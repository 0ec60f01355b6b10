#!/usr/bin/env bash
# Files through the real program: a Windows-1252 CR LF file is typed into and
# saved with Ctrl+S (only the typed bytes change); an RTF file is edited and
# saved and keeps its formatting; closing the window through the window
# manager with a modified page brings the save question.
. "$(dirname "$0")/e2e-lib.sh"
e2e_start
work="$E2E_TMP/work"
mkdir -p "$work"

# 1. Windows-1252 with CR LF.
printf 'Gr\xfc\xdfe aus K\xf6ln\r\nzweite Zeile\r\n' > "$work/ansi.txt"
e2e_run_program "$work/ansi.txt"
xdotool key ctrl+End
xdotool type --delay 30 "neu"
xdotool key Return
xdotool key ctrl+s
printf 'Gr\xfc\xdfe aus K\xf6ln\r\nzweite Zeile\r\nneu\r\n' > "$E2E_TMP/erwartet.txt"
e2e_wait_until cmp -s "$E2E_TMP/erwartet.txt" "$work/ansi.txt"
expected=$(od -An -tx1 "$E2E_TMP/erwartet.txt")
actual=$(od -An -tx1 "$work/ansi.txt")
[ "$expected" = "$actual" ] || e2e_fail "bytes on disk differ: $actual"
e2e_close_program

# 2. RTF: edit and save, the formatting stays in the file.
printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hallo {\\b fett} und {\\i kursiv}.\\par}' > "$work/brief.rtf"
e2e_run_program "$work/brief.rtf"
xdotool key ctrl+Home
xdotool type --delay 30 "Neu: "
xdotool key ctrl+s
e2e_wait_until grep -q 'Neu: Hallo' "$work/brief.rtf"
grep -q 'Neu: Hallo' "$work/brief.rtf" || e2e_fail "typed text not saved: $(cat "$work/brief.rtf")"
grep -q '\\b' "$work/brief.rtf" || e2e_fail "bold lost: $(cat "$work/brief.rtf")"
grep -q '\\i' "$work/brief.rtf" || e2e_fail "italic lost: $(cat "$work/brief.rtf")"

# 3. A modified page and the window manager's close: the question comes.
xdotool type --delay 30 "x"
e2e_close_program --frage dateien-frage-beim-schliessen
grep -q 'Neu: Hallo' "$work/brief.rtf" || e2e_fail "saved file damaged"
grep -q 'Neu: xHallo' "$work/brief.rtf" && e2e_fail "declined change was saved"
echo "PASS: Windows-1252 bytes, RTF formatting kept, question on close"
