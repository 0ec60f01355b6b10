#!/usr/bin/env bash
# The about box under a real window manager (openbox): a dialog window of
# fixed size that asks for a close box only and can be neither resized nor
# maximised; minimising it (openbox offers that on every dialog, as would a
# taskbar or a key of the window manager) never hides the main window, and
# the box comes straight back.
. "$(dirname "$0")/e2e-lib.sh"
e2e_start

# Whether a window is hidden (minimised) for the window manager.
versteckt() {
    xprop -id "$1" _NET_WM_STATE WM_STATE 2>/dev/null | grep -qE '_NET_WM_STATE_HIDDEN|window state: Iconic'
}

e2e_run_program
haupt=$E2E_WINDOW
# Through the menu "Hilfe", its item "Info..." chosen by name.
e2e_menu Hilfe Info...
box=$(e2e_wait_window "Info") || e2e_fail "no about box"
# The window manager names its allowed actions once it manages the box.
e2e_wait_until bash -c "xprop -id $box _NET_WM_ALLOWED_ACTIONS | grep -q '='" || e2e_fail "the window manager does not manage the about box"
sleep 0.3
e2e_screenshot info-offen
xprop -id "$box" _NET_WM_WINDOW_TYPE _MOTIF_WM_HINTS WM_NORMAL_HINTS _NET_WM_ALLOWED_ACTIONS > "$E2E_TMP/hinweise.txt"
cat "$E2E_TMP/hinweise.txt"
grep -q '_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG' "$E2E_TMP/hinweise.txt" || e2e_fail "the about box is not a dialog window"
# Motif hints: flags, functions, decorations. Neither minimise (functions
# 0x8, decorations 0x20) nor maximise (0x10, 0x40) is asked for.
read -r funktionen dekor < <(sed -n 's/^_MOTIF_WM_HINTS([^)]*) = \([^,]*\), \([^,]*\), \([^,]*\),.*/\2 \3/p' "$E2E_TMP/hinweise.txt")
[ -n "$funktionen" ] || e2e_fail "the about box has no Motif hints"
(( (funktionen & 0x18) == 0 && (dekor & 0x60) == 0 )) || e2e_fail "the about box asks for minimise or maximise: $funktionen $dekor"
(( (funktionen & 0x20) != 0 )) || e2e_fail "the about box asks for no close box: $funktionen"
# A fixed size: the window manager cannot resize or maximise it.
mindest=$(sed -n 's/.*minimum size: //p' "$E2E_TMP/hinweise.txt")
hoechst=$(sed -n 's/.*maximum size: //p' "$E2E_TMP/hinweise.txt")
[ -n "$mindest" ] && [ "$mindest" = "$hoechst" ] || e2e_fail "the about box's size is not fixed: $mindest / $hoechst"
aktionen=$(grep '_NET_WM_ALLOWED_ACTIONS' "$E2E_TMP/hinweise.txt")
grep -q '_NET_WM_ACTION_CLOSE' <<<"$aktionen" || e2e_fail "the about box cannot be closed by the window manager"
grep -qE '_NET_WM_ACTION_(MAXIMIZE|RESIZE)' <<<"$aktionen" && e2e_fail "the window manager may maximise or resize the about box"

# Minimised all the same (openbox offers it on every dialog): the main
# window is never hidden, not even for a moment, and the box comes back.
# Every change of the main window's state is recorded while this happens,
# so that even a hiding undone at once is seen.
xprop -spy -id "$haupt" WM_STATE _NET_WM_STATE > "$E2E_TMP/hauptzustand.txt" 2>/dev/null &
spion=$!
E2E_PIDS+=($spion)
sleep 0.3
xdotool windowminimize "$box"
sleep 1.5
kill "$spion" 2>/dev/null
grep -qE '_NET_WM_STATE_HIDDEN|window state: Iconic' "$E2E_TMP/hauptzustand.txt" \
    && e2e_fail "minimising the about box hid the main window: $(tr '\n' ' ' < "$E2E_TMP/hauptzustand.txt")"
versteckt "$haupt" && e2e_fail "the main window is minimised"
e2e_screenshot info-minimiert
e2e_wait_window "$E2E_CAPTION" >/dev/null || e2e_fail "the main window is gone"
box=$(e2e_wait_window "Info") || e2e_fail "the about box stayed minimised over a blocked main window"
e2e_wait_until eval "! versteckt $box" || e2e_fail "the about box stays minimised"

# Closed by its title bar's close box (the window manager's close).
wmctrl -c "Info"
e2e_wait_until bash -c '! xdotool search --onlyvisible --name "^Info$" | grep -q .' || e2e_fail "the about box did not close"
# The keys typed next land in the page.
sleep 0.3
xdotool type --delay 30 "nachinfo"
sleep 0.5
e2e_read_accessible > "$E2E_TMP/lesen.txt"
grep -q $'^text\t.*\tnachinfo' "$E2E_TMP/lesen.txt" || e2e_fail "keys typed after the about box went elsewhere: $(grep '^text' "$E2E_TMP/lesen.txt")"
# The main window takes its shortcuts again: Ctrl+N makes a second page.
xdotool key ctrl+n
sleep 0.5
karten=$(e2e_read_accessible | grep -c '^karte')
[ "$karten" = 2 ] || e2e_fail "after the about box, Ctrl+N gave $karten pages"

# The first page is modified: closing asks whether to save it; Escape is "Nein".
e2e_close_program --frage
echo "PASS: about box a fixed dialog with a close box only; minimised, it comes back and the main window stays"
