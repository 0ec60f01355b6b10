#!/usr/bin/env bash
# Makes the README's picture of the window: the built program in a private
# X server with a window manager, a short German letter open on its page,
# the window with its frame saved as PNG.
# Usage: desktop/fenster-foto.sh PAGOLIN_BINARY OUTPUT.png
set -euo pipefail
export PAGOLIN_BIN=$(realpath "$1")
ziel=$(realpath -m "$2")
export E2E_ARTIFACTS=$(mktemp -d)
. "$(dirname "$0")/../tests/e2e/e2e-lib.sh"
e2e_start

brief="$E2E_TMP/Brief an Frau Jäger.txt"
printf '%s\n' "Lübeck, den 15. Dezember" "" "Sehr geehrte Frau Jäger," "" \
    "vielen Dank für Ihre Nachricht vom Montag. Die Unterlagen liegen bei;" \
    "die Übersicht folgt in der nächsten Woche." "" "Mit freundlichen Grüßen" >"$brief"
e2e_run_program "$brief"
xdotool key ctrl+End
sleep 0.5
import -frame -window "$E2E_WINDOW" "$ziel"
rm -rf "$E2E_ARTIFACTS"
echo "$ziel"
